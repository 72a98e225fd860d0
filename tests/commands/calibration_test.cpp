// The commands with calibrations, in the build that reads profiles: a
// check judges each monitor against its profile's calibration, and a reset
// to the calibration gives each monitor its own.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "check_command.h"
#include "platform_words.h"
#include "profile_bytes.h"
#include "ramp_resample.h"
#include "recording_display.h"

namespace {

// A target of `size` entries named `name`, whose output holds `bytes` as
// its profile (none where null).
GammaTarget with_profile(const char* name, std::size_t size, const std::vector<unsigned char>* bytes,
                         bool outputs_differ = false)
{
    GammaTarget made{.name = name, .monitor = name, .size = size};
    if (bytes)
        made.profile = {bytes->data(), bytes->size(), nullptr, "the output's _ICC_PROFILE", outputs_differ, nullptr};
    return made;
}

// A display whose profile the system names, but whose file is gone.
GammaTarget with_gone_profile()
{
    return {.name = "DISPLAY1", .monitor = "DISPLAY1", .size = 256,
            .profile = {nullptr, 0, nullptr, "C:\\gone.icm", false, "The system cannot find the file specified"}};
}

// A monitor's profile: its calibration loaded is as neutral as the
// identity, the identity with a calibration not loaded says so, a ramp that
// is neither is measured against the calibration, and a damaged profile is
// said and changes no status.
TEST(CheckCommand, KnowsEachMonitorsCalibration)
{
    const GammaRamp neutral = identity();
    // The calibration: 80 % of full scale at the top, linear (gamma 1).
    GammaRamp dimmed = identity(), dark = identity();
    for (std::size_t k = 0; k < 3 * GammaRamp::size; ++k) {
        dimmed.entries[k] = static_cast<std::uint16_t>(65535.0 * 0.8 * double(k % 256) / 255.0 + 0.5);
        dark.entries[k] = static_cast<std::uint16_t>(dimmed.entries[k] / 2);
    }
    const auto calibrated = profile_bytes("Desk D65", 0x10000, 0xcccd);
    const auto plain = profile_bytes("Plain sRGB");
    const auto linear = profile_bytes("Linear", 0x10000, 0x10000);
    auto damaged = calibrated;
    damaged.resize(damaged.size() - 1);
    const auto with = [](const char* name, const GammaRamp& ramp, const std::vector<unsigned char>& bytes,
                         bool differ = false) {
        GammaTarget made = with_profile(name, 256, &bytes, differ);
        made.ramp = ramp.red();
        return made;
    };
    GammaTarget missing = with_gone_profile();
    missing.ramp = neutral.red();
    const struct {
        const char* name;
        std::vector<GammaTarget> targets;
        const char* line;
        const char* profile;  // the document's "profile"
        const char* state;
        int status;
    } cases[] = {
        {"loaded", {with("DP-1", dimmed, calibrated)},
         "DP-1: 256 entries, the calibration of its profile \"Desk D65\"\n",
         "{\"name\": \"Desk D65\", \"calibration\": \"loaded\", \"mhc2\": false, \"unreadable\": null, \"largest_difference\": 1}", "calibration", 0},
        {"not loaded", {with("DP-1", neutral, calibrated)},
         "DP-1: 256 entries, exact identity; the calibration of its profile \"Desk D65\" is not loaded "
         "(gamma-reset --calibration loads it)\n",
         "{\"name\": \"Desk D65\", \"calibration\": \"not loaded\", \"mhc2\": false, \"unreadable\": null, \"largest_difference\": 13107}", "exact", 0},
        {"neither", {with("DP-1", dark, calibrated)},
         "DP-1: 256 entries, not the calibration of its profile \"Desk D65\" (off by up to 26214 from it, at "
         "input 100%); the ramp itself: dimmed, top red 40% green 40% blue 40%\n",
         "{\"name\": \"Desk D65\", \"calibration\": \"not loaded\", \"mhc2\": false, \"unreadable\": null, \"largest_difference\": 26214}", "not", 1},
        {"no calibration", {with("DP-1", neutral, plain)}, "DP-1: 256 entries, exact identity\n",
         "{\"name\": \"Plain sRGB\", \"calibration\": \"none\", \"mhc2\": false, \"unreadable\": null}", "exact", 0},
        {"damaged", {with("DP-1", neutral, damaged)},
         "DP-1: 256 entries, exact identity; its profile \"the output's _ICC_PROFILE\" is damaged\n",
         "{\"name\": \"the output's _ICC_PROFILE\", \"calibration\": \"damaged\", \"mhc2\": false, \"unreadable\": null}", "exact", 0},
        {"unreadable", {missing},
         "DISPLAY1: 256 entries, exact identity; its profile \"C:\\gone.icm\" cannot be read: The system cannot "
         "find the file specified\n",
         "{\"name\": \"C:\\\\gone.icm\", \"calibration\": \"unreadable\", \"mhc2\": false, \"unreadable\": \"The system cannot find the file specified\"}", "exact", 0},
        // A calibration that is the identity is no curve of its own: a ramp
        // off is off from the identity.
        {"linear calibration", {with("DP-1", neutral, linear)}, "DP-1: 256 entries, exact identity\n",
         "{\"name\": \"Linear\", \"calibration\": \"loaded\", \"mhc2\": false, \"unreadable\": null}", "exact", 0},
        {"linear calibration, dimmed", {with("DP-1", dimmed, linear)},
         "DP-1: 256 entries, not the identity: dimmed, off by up to 13107 at input 100%, top red 80% green 80% "
         "blue 80%\n",
         "{\"name\": \"Linear\", \"calibration\": \"not loaded\", \"mhc2\": false, \"unreadable\": null}", "not", 1},
        {"outputs that differ", {with("DP-1", dimmed, calibrated, true)},
         "DP-1: 256 entries, the calibration of its profile \"Desk D65\"; its outputs' profiles differ, the "
         "first output's counts\n",
         "{\"name\": \"Desk D65\", \"calibration\": \"loaded\", \"mhc2\": false, \"unreadable\": null, \"largest_difference\": 1}", "calibration", 0},
    };
    for (const auto& c : cases) {
        if (!platform_has_crtcs && has_crtcs(c.targets))
            continue;
        for (const bool json : {false, true}) {
            recording = RecordingDisplay{};
            recording.targets = c.targets;
            const CommandRun run = run_check(json);
            const std::string& written = run.out;
            if (json) {
                EXPECT_NE(written.find(std::string("\"state\": \"") + c.state + "\""), std::string::npos)
                    << c.name << ": " << written;
                EXPECT_NE(written.find(std::string("\"profile\": ") + c.profile + "}"), std::string::npos)
                    << c.name << ": " << written;
            } else {
                EXPECT_EQ(written, platform_marks("[open][list][desktop]" + platform_words(c.line) +
                                                  (c.status == 1 ? "[programs]" : "{programs}") + "[settings][close]"))
                    << c.name;
            }
            EXPECT_EQ(run.status, c.status) << c.name;
            EXPECT_EQ(run.err, "") << c.name;
        }
    }
}

// A profile with an 'MHC2' tag is named on its monitor's line where
// Windows applies it, beneath the ramp; the document tells it everywhere.
TEST(Calibration, NamesAProfileWhoseCalibrationWindowsAppliesBeneathTheRamp)
{
    const GammaRamp neutral = identity();
    const auto bytes = profile_with_mhc2("Panel MHC2");
    recording = RecordingDisplay{};
    recording.targets = {with_profile("DISPLAY1", 256, &bytes)};
    recording.targets[0].ramp = neutral.red();
    CommandRun run = run_check(false);
    const std::string beneath =
        platform_has_crtcs ? ""
                           : "; its profile \"Panel MHC2\" has an MHC2 tag, whose calibration Windows applies beneath "
                             "the ramp, where no reset reaches: to remove it, take the profile off the display in "
                             "Color Management";
    EXPECT_EQ(run.out,
              platform_marks("[open][list][desktop]DISPLAY1: 256 entries, exact identity" + beneath + "\n{programs}[settings][close]"));
    EXPECT_EQ(run.status, 0);
    run = run_check(true);
    EXPECT_NE(run.out.find("\"profile\": {\"name\": \"Panel MHC2\", \"calibration\": \"none\", \"mhc2\": true, \"unreadable\": null}"),
              std::string::npos)
        << run.out;
}

// To the calibration: each target gets its own profile's curve at its
// size, the identity where it has no profile or no curve; one whose
// profile is damaged or cannot be read is left as it is, and the run fails
// once the others are loaded, with the three lines all the same.
TEST(ResetCommand, ToTheCalibrationEachTargetGetsItsOwn)
{
    const auto calibrated = profile_bytes("Desk D65", 0x10000, 0x8000);  // half of full scale, linear
    const auto plain = profile_bytes("Plain sRGB");
    auto damaged = calibrated;
    damaged[0] = 0x7f;  // longer than it is
    const GammaTarget missing = with_gone_profile();
    GammaRamp linear;
    build_linear_ramp(linear);
    // Where sizes vary, the curves are sent at the CRTCs' own size.
    constexpr std::size_t size = platform_has_crtcs ? 1024 : GammaRamp::size;
    std::vector<std::uint16_t> identity_at(3 * size);
    resample_ramp(linear, identity_at.data(), size);
    const struct {
        const char* name;
        std::vector<GammaTarget> more;
        const char* error;
    } cases[] = {
        {"every profile read", {}, ""},
        {"a damaged profile and one that cannot be read",
         {with_profile("DP-4", 256, &damaged), missing},
         "gamma-reset: could not set the gamma ramp: DP-4 was left as it is: its profile (the output's "
         "_ICC_PROFILE) is damaged (and 1 more monitor); the other monitors were loaded\n"},
        {"the one that cannot be read", {missing},
         "gamma-reset: could not set the gamma ramp: DISPLAY1 was left as it is: its profile (C:\\gone.icm) "
         "cannot be read: The system cannot find the file specified; the other monitors were loaded\n"},
    };
    for (const auto& c : cases) {
        recording = RecordingDisplay{};
        recording.targets = {with_profile("DP-1", size, &calibrated), with_profile("DP-2", size, &plain),
                             with_profile("DP-3", size, nullptr)};
        recording.targets.insert(recording.targets.end(), c.more.begin(), c.more.end());
        const CommandRun run = run_reset(true);
        EXPECT_EQ(run.out, "Attempting to reset gamma ramp\n[open]Calculating...\nSetting...\n[list][load][close]")
            << c.name;
        EXPECT_EQ(run.err, c.error) << c.name;
        EXPECT_EQ(run.status, c.more.empty() ? 0 : 1) << c.name;
        EXPECT_TRUE(recording.request.profiles && !recording.request.ramps) << c.name;
        ASSERT_EQ(recording.received.size(), recording.targets.size()) << c.name;
        const auto& curve = recording.received[0];
        ASSERT_EQ(curve.size(), 3 * size);
        EXPECT_EQ(curve[size - 1], 32768);
        // 0.5 * 511 / 1023 of full scale, rounded; at 256 entries 0.5 * 127 / 255.
        EXPECT_EQ(curve[2 * size + size / 2 - 1], size == 1024 ? 16368 : 16319);
        EXPECT_EQ(recording.received[1], identity_at);
        EXPECT_EQ(recording.received[2], identity_at);
        for (std::size_t i = 3; i < recording.received.size(); ++i)
            EXPECT_TRUE(recording.received[i].empty()) << c.name << ": a profile that cannot be read is no identity";
    }
    // Where no other monitor was loaded, the line does not say so.
    recording = RecordingDisplay{};
    recording.targets = {with_profile("DP-4", 256, &damaged)};
    EXPECT_EQ(run_reset(true).err, "gamma-reset: could not set the gamma ramp: DP-4 was left as it is: its "
                                   "profile (the output's _ICC_PROFILE) is damaged\n");
    // A target that failed its load says more than one left as it is.
    recording.targets = {with_profile("DP-4", 256, &damaged), with_profile("DP-1", 256, nullptr)};
    recording.takes = {Take::keeps, Take::holds_another};
    EXPECT_EQ(run_reset(true).err, "gamma-reset: could not set the gamma ramp: DP-1 took the gamma ramp but "
                                   "holds another one, after 10 tries\n");
}

}  // namespace
