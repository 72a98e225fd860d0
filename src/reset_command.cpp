#include "reset_command.h"

#include "display.h"
#include "gamma_ramp.h"

int run_gamma_reset(std::FILE* out, std::FILE* err)
{
    // Output errors are ignored on purpose: a closed or full standard output
    // must not keep the screen from being reset, nor change the status.
    std::fputs("Attempting to reset gamma ramp\n", out);
    Screen* screen = open_screen();

    std::fputs("Calculating...\n", out);
    GammaRamp ramp;
    build_linear_ramp(ramp);

    std::fputs("Setting...\n", out);
    // Asked even without a screen: the platform may still reach monitors,
    // and otherwise keeps the reason the screen could not be opened.
    const bool loaded = load_ramp_on_every_monitor(screen, ramp);
    if (!loaded) {
        // Written piece by piece: printf would bring a formatter of its own
        // into the Windows exe and triple its size.
        std::fputs("gamma-reset: could not set the gamma ramp: ", err);
        std::fputs(display_failure_reason(), err);
        std::fputs("\n", err);
    }
    if (screen)
        close_screen(screen);
    return loaded ? 0 : 1;
}
