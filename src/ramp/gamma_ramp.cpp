#include "gamma_ramp.h"

void build_linear_ramp(GammaRamp& ramp)
{
    // The identity maps level j to j / 255 of full scale: j / 255.0 * 65535.0
    // truncated. That is exactly j * 257 for every j (the 8-bit level in
    // both bytes), so integer arithmetic gives the same table without a
    // floating-point divide per entry.
    for (std::size_t k = 0; k < 3 * GammaRamp::size; ++k)
        ramp.entries[k] = static_cast<std::uint16_t>(k % GammaRamp::size * 257);
}
