#include "reset_command.h"

#include "display.h"
#include "gamma_ramp.h"

int run_gamma_reset(std::FILE* out, std::FILE* err)
{
    // Output errors are ignored on purpose: a closed or full standard output
    // must not keep the screen from being reset, nor change the status.
    std::fputs("Attempting to reset gamma ramp\n", out);
    HDC screen_dc = GetDC(nullptr);
    // Taken now: the reason for a missing context is the one GetDC left.
    const char* no_context_reason = screen_dc ? nullptr : display_failure_reason();

    std::fputs("Calculating...\n", out);
    GammaRamp ramp;
    build_linear_ramp(ramp);

    std::fputs("Setting...\n", out);
    // Called even without a context, so the display platform gives its own
    // refusal; the result decides the status.
    const bool loaded = SetDeviceGammaRamp(screen_dc, &ramp) != 0;
    if (!loaded) {
        // Written piece by piece: printf would bring a formatter of its own
        // into the Windows exe and triple its size.
        std::fputs("gamma-reset: could not set the gamma ramp: ", err);
        std::fputs(no_context_reason ? no_context_reason : display_failure_reason(), err);
        std::fputs("\n", err);
    }
    if (screen_dc)
        ReleaseDC(nullptr, screen_dc);
    return loaded ? 0 : 1;
}
