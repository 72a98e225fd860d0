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
#include "reset_command.h"

namespace {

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
        MonitorRamp monitor{name, 256, ramp.red()};
        monitor.output = name;
        monitor.profile = {bytes.data(), bytes.size(), nullptr, "the output's _ICC_PROFILE", differ, nullptr};
        return monitor;
    };
    // A profile the system names whose file is gone.
    MonitorRamp missing{"DISPLAY1", 256, neutral.red()};
    missing.profile = {nullptr, 0, nullptr, "C:\\gone.icm", false, "The system cannot find the file specified"};
    const struct {
        const char* name;
        std::vector<MonitorRamp> monitors;
        const char* line;
        const char* profile;  // the document's "profile"
        const char* state;
        int status;
    } cases[] = {
        {"loaded", {with("DP-1", dimmed, calibrated)},
         "DP-1: 256 entries, the calibration of its profile \"Desk D65\"\n",
         "{\"name\": \"Desk D65\", \"calibration\": \"loaded\", \"largest_difference\": 1}", "calibration", 0},
        {"not loaded", {with("DP-1", neutral, calibrated)},
         "DP-1: 256 entries, exact identity; the calibration of its profile \"Desk D65\" is not loaded "
         "(gamma-reset --calibration loads it)\n",
         "{\"name\": \"Desk D65\", \"calibration\": \"not loaded\", \"largest_difference\": 13107}", "exact", 0},
        {"neither", {with("DP-1", dark, calibrated)},
         "DP-1: 256 entries, not the calibration of its profile \"Desk D65\": dimmed, off by up to 26214 at "
         "input 100%, top red 40% green 40% blue 40%, xrandr gamma 1.00:1.00:1.00\n",
         "{\"name\": \"Desk D65\", \"calibration\": \"not loaded\", \"largest_difference\": 26214}", "not", 1},
        {"no calibration", {with("DP-1", neutral, plain)}, "DP-1: 256 entries, exact identity\n",
         "{\"name\": \"Plain sRGB\", \"calibration\": \"none\"}", "exact", 0},
        {"damaged", {with("DP-1", neutral, damaged)},
         "DP-1: 256 entries, exact identity; its profile \"the output's _ICC_PROFILE\" is damaged\n",
         "{\"name\": \"the output's _ICC_PROFILE\", \"calibration\": \"damaged\"}", "exact", 0},
        {"unreadable", {missing},
         "DISPLAY1: 256 entries, exact identity; its profile \"C:\\gone.icm\" cannot be read: The system cannot "
         "find the file specified\n",
         "{\"name\": \"C:\\\\gone.icm\", \"calibration\": \"unreadable\"}", "exact", 0},
        // A calibration that is the identity is no curve of its own: a ramp
        // off is off from the identity.
        {"linear calibration", {with("DP-1", neutral, linear)}, "DP-1: 256 entries, exact identity\n",
         "{\"name\": \"Linear\", \"calibration\": \"loaded\"}", "exact", 0},
        {"linear calibration, dimmed", {with("DP-1", dimmed, linear)},
         "DP-1: 256 entries, not the identity: dimmed, off by up to 13107 at input 100%, top red 80% green 80% "
         "blue 80%, xrandr gamma 1.00:1.00:1.00\n",
         "{\"name\": \"Linear\", \"calibration\": \"not loaded\"}", "not", 1},
        {"outputs that differ", {with("DP-1", dimmed, calibrated, true)},
         "DP-1: 256 entries, the calibration of its profile \"Desk D65\"; its outputs' profiles differ, the "
         "first output's counts\n",
         "{\"name\": \"Desk D65\", \"calibration\": \"loaded\", \"largest_difference\": 1}", "calibration", 0},
    };
    for (const auto& c : cases) {
        for (const bool json : {false, true}) {
            recording = RecordingDisplay{};
            recording.monitors = c.monitors;
            const CheckRun run = run_check(json);
            const std::string& written = run.out;
            if (json) {
                EXPECT_NE(written.find(std::string("\"state\": \"") + c.state + "\""), std::string::npos)
                    << c.name << ": " << written;
                EXPECT_NE(written.find(std::string("\"profile\": ") + c.profile + "}"), std::string::npos)
                    << c.name << ": " << written;
            } else {
                EXPECT_EQ(written, platform_words(c.line)) << c.name;
            }
            EXPECT_EQ(run.status, c.status) << c.name;
            EXPECT_EQ(run.err, "") << c.name;
        }
    }
}

// To the calibration: each monitor gets its own profile's curve at its
// size, the identity where it has no profile or no curve; a damaged
// profile fails the run, with the three lines all the same.
TEST(ResetCommand, ToTheCalibrationEachMonitorGetsItsOwn)
{
    const auto calibrated = profile_bytes("Desk D65", 0x10000, 0x8000);  // half of full scale, linear
    const auto plain = profile_bytes("Plain sRGB");
    auto damaged = calibrated;
    damaged[0] = 0x7f;  // longer than it is
    const auto monitor = [](std::size_t size, const std::vector<unsigned char>* bytes) {
        MonitorRamp ramp{"DP-1", size, nullptr};
        if (bytes)
            ramp.profile = {bytes->data(), bytes->size(), nullptr, "the output's _ICC_PROFILE", false, nullptr};
        return ramp;
    };
    MonitorRamp missing{"DISPLAY1", 256, nullptr};
    missing.profile = {nullptr, 0, nullptr, "C:\\gone.icm", false, "The system cannot find the file specified"};
    GammaRamp linear;
    build_linear_ramp(linear);
    std::vector<std::uint16_t> identity_1024(3 * 1024);
    resample_ramp(linear, identity_1024.data(), 1024);
    for (const bool with_damage : {false, true}) {
        recording = RecordingDisplay{};
        recording.monitors = {monitor(1024, &calibrated), monitor(1024, &plain), monitor(1024, nullptr)};
        if (with_damage)
            recording.monitors.insert(recording.monitors.end(), {monitor(256, &damaged), missing});
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        recording.log = out;
        const int status = run_gamma_reset(out, err, true);
        EXPECT_EQ(contents(out), "Attempting to reset gamma ramp\n[open]Calculating...\nSetting...\n[calibrate][close]");
        EXPECT_EQ(status, with_damage ? 1 : 0);
        contents(err);
        ASSERT_EQ(recording.calibrated.size(), with_damage ? 5u : 3u);
        const auto& curve = recording.calibrated[0];
        ASSERT_EQ(curve.size(), 3 * 1024u);
        EXPECT_EQ(curve[1023], 32768);
        EXPECT_EQ(curve[2 * 1024 + 511], 16368);  // 0.5 * 511 / 1023, rounded
        EXPECT_EQ(recording.calibrated[1], identity_1024);
        EXPECT_EQ(recording.calibrated[2], identity_1024);
        if (with_damage) {
            EXPECT_TRUE(recording.calibrated[3].empty());
            EXPECT_TRUE(recording.calibrated[4].empty()) << "a profile that cannot be read is no identity";
        }
    }
}

}  // namespace
