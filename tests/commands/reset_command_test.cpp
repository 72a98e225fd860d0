#include "reset_command.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "profile_bytes.h"
#include "ramp_resample.h"
#include "recording_display.h"

namespace {

constexpr const char* announced = "Attempting to reset gamma ramp\n[open]Calculating...\nSetting...\n";

// The lines and statuses the program gives, worded by the commands from
// what the platform lists and what its targets did with their tables.
TEST(ResetCommand, SaysWhatEachTargetDidWithTheLinesARealPlatformGives)
{
    const GammaTarget dp1{.name = "DP-1 (CRTC 0x3f)", .monitor = "DP-1", .screen = 0, .crtc = 0x3f, .size = 256};
    const GammaTarget hdmi1{.name = "HDMI-1 (CRTC 0x40)", .monitor = "HDMI-1", .screen = 0, .crtc = 0x40, .size = 1024};
    const GammaTarget off{.name = "CRTC 0x45 (off)", .monitor = "", .screen = 0, .crtc = 0x45, .size = 256,
                          .drives_monitor = false};
    const struct {
        const char* name;
        bool has_display;
        std::vector<GammaTarget> targets;
        std::vector<Take> takes;
        std::vector<const char*> chosen;
        const char* log;  // after the three lines
        const char* error;
        int status;
    } cases[] = {
        {"every target took it", true, {dp1, hdmi1, off}, {}, {}, "[list][load][close]", "", 0},
        {"one refused", true, {dp1, hdmi1, off}, {Take::keeps, Take::refuses}, {}, "[list][load][close]",
         "gamma-reset: could not set the gamma ramp: the X server refused the gamma ramp for HDMI-1 (CRTC 0x40); "
         "2 others took it\n",
         1},
        {"two hold another", true, {dp1, hdmi1, off}, {Take::holds_another, Take::holds_another}, {},
         "[list][load][close]",
         "gamma-reset: could not set the gamma ramp: DP-1 (CRTC 0x3f) took the gamma ramp but holds another one, "
         "after 10 tries (and 1 more CRTC); 1 other took it\n",
         1},
        // Nothing is listed, let alone loaded, without a display.
        {"no display", false, {dp1}, {}, {}, "", "gamma-reset: could not set the gamma ramp: no display here\n", 1},
        // A chosen name that is no monitor's is the command line's mistake:
        // nothing is sent.
        {"an unknown name", true, {dp1, hdmi1}, {}, {"DP-1", "DP-9"}, "[list][close]",
         "gamma-reset: no monitor is named \"DP-9\"; the monitors are: DP-1, HDMI-1\n", 2},
        {"a chosen one", true, {dp1, hdmi1}, {Take::refuses}, {" HDMI-1 "}, "[list][load][close]", "", 0},
    };
    for (const auto& c : cases) {
        recording = RecordingDisplay{};
        recording.has_display = c.has_display;
        recording.targets = c.targets;
        recording.takes = c.takes;
        const CommandRun run = run_reset(false, c.chosen);
        EXPECT_EQ(run.out, std::string(announced) + c.log) << c.name;
        EXPECT_EQ(run.err, c.error) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
        // A plain reset asks for no ramps and no profiles before it sets.
        EXPECT_FALSE(recording.request.ramps || recording.request.profiles) << c.name;
        // Should the display hang, the platform ends the run as the reset would.
        EXPECT_EQ(recording.failure_line_start, "gamma-reset: could not set the gamma ramp: ") << c.name;
        EXPECT_EQ(recording.failure_status, 1) << c.name;
    }
    // Every target is sent the identity at its own size, the one chosen only
    // that one; on Windows every size is the ramp's own.
    if (!platform_has_crtcs)
        return;
    recording = RecordingDisplay{};
    recording.targets = {dp1, hdmi1, off};
    ASSERT_EQ(run_reset(false).status, 0);
    std::vector<std::uint16_t> identity_1024(3 * 1024);
    resample_ramp(identity(), identity_1024.data(), 1024);
    const GammaRamp linear = identity();
    ASSERT_EQ(recording.received.size(), 3u);
    EXPECT_EQ(recording.received[0], std::vector<std::uint16_t>(linear.entries, linear.entries + 768));
    EXPECT_EQ(recording.received[1], identity_1024);
    EXPECT_EQ(recording.received[2], recording.received[0]);
    ASSERT_EQ(run_reset(false, {"HDMI-1"}).status, 0);
    ASSERT_EQ(recording.received.size(), 1u);
    EXPECT_EQ(recording.received[0], identity_1024);
}

}  // namespace
