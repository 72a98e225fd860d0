#include "check_command.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recording_display.h"

namespace {

GammaRamp identity()
{
    GammaRamp ramp;
    build_linear_ramp(ramp);
    return ramp;
}

TEST(CheckCommand, OneLineAMonitorAndTheStatusOfCmp)
{
    const GammaRamp neutral = identity();
    GammaRamp dark = identity();
    for (std::size_t j = 0; j < GammaRamp::size; ++j)
        dark.red()[j] = 0;
    const MonitorRamp neutral_one{"DP-1 (CRTC 0x3f)", 256, neutral.red()};
    const MonitorRamp dark_one{"HDMI-1 (CRTC 0x40)", 256, dark.red()};
    const MonitorRamp without{"\\\\.\\DISPLAY3", 0, nullptr};
    const struct {
        const char* name;
        bool readable;
        std::vector<MonitorRamp> monitors;
        const char* out;
        const char* err;
        int status;
    } cases[] = {
        {"all neutral", true, {neutral_one, without},
         "[open][read]DP-1 (CRTC 0x3f): 256 entries, exact identity\n"
         "\\\\.\\DISPLAY3: no gamma ramp\n[close]",
         "", 0},
        {"one not", true, {neutral_one, dark_one},
         "[open][read]DP-1 (CRTC 0x3f): 256 entries, exact identity\n"
         "HDMI-1 (CRTC 0x40): 256 entries, not the identity: brightness red 0%, green 100%, "
         "blue 100%; top red 0%, green 100%, blue 100%\n[close]",
         "", 1},
        {"unreadable", false, {}, "[open][read][close]",
         "gamma-reset: could not read the gamma ramps: the driver said no\n", 2},
        {"none has a ramp", true, {without}, "[open][read]\\\\.\\DISPLAY3: no gamma ramp\n[close]",
         "gamma-reset: could not read the gamma ramps: no monitor has a gamma ramp\n", 2},
    };
    for (const auto& c : cases) {
        recording = RecordingDisplay{};
        recording.takes_ramp = c.readable;
        recording.monitors = c.monitors;
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        recording.log = out;
        const int status = run_gamma_check(out, err);
        EXPECT_EQ(contents(out), c.out) << c.name;
        EXPECT_EQ(contents(err), c.err) << c.name;
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(recording.loads, 0) << c.name << ": a check loaded a ramp";
        EXPECT_EQ(recording.failure_line_start, "gamma-reset: could not read the gamma ramps: ") << c.name;
        EXPECT_EQ(recording.failure_status, 2) << c.name;
    }
}

}  // namespace
