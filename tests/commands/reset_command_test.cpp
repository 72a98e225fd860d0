#include "reset_command.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "recording_display.h"

namespace {

struct Outcome {
    int status;
    std::string log;     // standard output and display calls, in order
    std::string error;   // standard error
};

Outcome run_command(bool has_screen, bool takes_ramp)
{
    recording = RecordingDisplay{};
    recording.has_screen = has_screen;
    recording.takes_ramp = takes_ramp;
    // Binary, so that the test reads the same bytes on every platform.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    recording.log = out;
    const int status = run_gamma_reset(out, err);
    return {status, contents(out), contents(err)};
}

struct Case {
    const char* name;
    bool has_screen, takes_ramp;
    const char* log;
    const char* error;
    int status;
};

const Case cases[] = {
    {"loaded", true, true,
     "Attempting to reset gamma ramp\n[open]Calculating...\nSetting...\n[load][close]", "", 0},
    {"refused", true, false,
     "Attempting to reset gamma ramp\n[open]Calculating...\nSetting...\n[load][close]",
     "gamma-reset: could not set the gamma ramp: the driver said no\n", 1},
    // Still asked without a screen; nothing to close, it was never had.
    {"no screen", false, false,
     "Attempting to reset gamma ramp\n[open]Calculating...\nSetting...\n[load]",
     "gamma-reset: could not set the gamma ramp: no screen here\n", 1},
    // Monitors reached without the screen (Windows' displays) count.
    {"no screen, monitors took it", false, true,
     "Attempting to reset gamma ramp\n[open]Calculating...\nSetting...\n[load]", "", 0},
};

TEST(ResetCommand, AnnouncesEachStepAroundTheDisplayCallsAndReportsTheOutcome)
{
    GammaRamp identity;
    build_linear_ramp(identity);
    for (const Case& c : cases) {
        const Outcome run = run_command(c.has_screen, c.takes_ramp);
        EXPECT_EQ(run.log, c.log) << c.name;
        EXPECT_EQ(run.error, c.error) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
        EXPECT_EQ(recording.loads, 1) << c.name;
        EXPECT_EQ(recording.loaded_without_screen, !c.has_screen) << c.name;
        // The display is handed the identity every time, whatever the
        // table it is built in held before.
        EXPECT_EQ(std::memcmp(&recording.received, &identity, sizeof identity), 0) << c.name;
        // Should the display hang, the platform ends the run as the reset would.
        EXPECT_EQ(recording.failure_line_start, "gamma-reset: could not set the gamma ramp: ") << c.name;
        EXPECT_EQ(recording.failure_status, 1) << c.name;
    }
}

}  // namespace
