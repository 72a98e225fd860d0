/*
 * Runs the gamma reset against a recording display and compares the ordered log, the error text
 * and the exit status with what is expected. Each test goes through run_command, which replaces
 * the shared recording first, so no run sees an earlier one's calls; the ramp and context handed
 * over are read from that recording afterwards.
 */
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
    std::FILE* out = open_log_stream();
    std::FILE* err = std::tmpfile();
    const int status = run_gamma_reset(out, err);
    // Closing flushes whatever the stream still buffers, so the log is copied only after this.
    std::fclose(out);

    // At most 256 bytes are read back; fread's count trims the string, so an empty stream gives an
    // empty string and a longer message would be cut.
    std::string error(256, '\0');
    std::rewind(err);
    error.resize(std::fread(error.data(), 1, error.size(), err));
    std::fclose(err);
    return {status, recording.log, error};
}

TEST(ResetCommand, AnnouncesEachStepAroundTheDisplayCalls)
{
    const Outcome run = run_command(true, true);
    EXPECT_EQ(run.log,
              "Attempting to reset gamma ramp\n"
              "[GetDC]"
              "Calculating...\n"
              "Setting...\n"
              "[SetDeviceGammaRamp]"
              "[ReleaseDC]");
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.status, 0);
}

TEST(ResetCommand, HandsTheDisplayTheIdentityRampEveryTime)
{
    GammaRamp identity;
    build_linear_ramp(identity);
    // The recording is replaced on each pass, so the second comparison cannot succeed on bytes
    // left by the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        run_command(true, true);
        EXPECT_EQ(std::memcmp(&recording.received, &identity, sizeof identity), 0)
            << "run " << attempt;
        EXPECT_NE(recording.received_dc, nullptr);
    }
}

TEST(ResetCommand, RefusedRampKeepsTheOutputAndFailsWithItsReason)
{
    const Outcome run = run_command(true, false);
    EXPECT_EQ(run.log,
              "Attempting to reset gamma ramp\n[GetDC]Calculating...\nSetting...\n"
              "[SetDeviceGammaRamp][ReleaseDC]");
    EXPECT_EQ(run.error, "gamma-reset: could not set the gamma ramp: the driver said no\n");
    EXPECT_EQ(run.status, 1);
}

TEST(ResetCommand, MissingScreenStillAsksTheDisplayWithANullContext)
{
    const Outcome run = run_command(false, false);
    // Nothing to release: the context was never had.
    EXPECT_EQ(run.log,
              "Attempting to reset gamma ramp\n[GetDC]Calculating...\nSetting...\n"
              "[SetDeviceGammaRamp]");
    EXPECT_EQ(recording.received_dc, nullptr);
    EXPECT_EQ(run.error, "gamma-reset: could not set the gamma ramp: no screen here\n");
    EXPECT_EQ(run.status, 1);
}

}  // namespace
