#include "reset_command.h"

#include "calibration.h"
#include "display.h"
#include "gamma_ramp.h"
#include "text_output.h"

namespace {

constexpr const char* failure_start = "gamma-reset: could not set the gamma ramp: ";
constexpr int failure_status = 1;

}  // namespace

int run_gamma_reset(std::FILE* out, std::FILE* err, bool calibration)
{
    // Output errors are ignored on purpose: a closed or full standard output
    // must not keep the screen from being reset, nor change the status.
    // Standard output is flushed before each display call, so that a log
    // that takes both streams reads in order, and a run that the deadline
    // ends keeps what it had announced.
    std::fputs("Attempting to reset gamma ramp\n", out);
    std::fflush(out);
    Screen* screen = open_screen(failure_start, failure_status);

    std::fputs("Calculating...\n", out);
    GammaRamp ramp;
    build_linear_ramp(ramp);

    std::fputs("Setting...\n", out);
    std::fflush(out);
    // Asked even without a screen: the platform may still reach monitors,
    // and otherwise keeps the reason the screen could not be opened.
    // To the calibration, each monitor's ramp is made from its profile.
    const bool loaded = calibration ? load_calibration_on_every_monitor(screen, calibrated_ramp, nullptr)
                                    : load_ramp_on_every_monitor(screen, ramp);
    // A chosen monitor that is not there is a mistake in the command line,
    // said as the refusal it is: nothing was sent.
    const bool mistyped = !loaded && failed_on_unknown_name();
    if (!loaded) {
        // Written piece by piece: printf would bring a formatter of its own
        // into the Windows exe and triple its size.
        std::fputs(mistyped ? "gamma-reset: " : failure_start, err);
        write_text(err, display_failure_reason());
        std::fputs("\n", err);
    }
    if (screen)
        close_screen(screen);
    return loaded ? 0 : mistyped ? 2 : failure_status;
}
