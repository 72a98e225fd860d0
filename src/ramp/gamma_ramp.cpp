#include "gamma_ramp.h"

void build_linear_ramp(GammaRamp& ramp)
{
    // The identity maps level j to j / 255 of full scale: j / 255.0 * 65535.0
    // truncated. That is exactly j * 257 for every j (the 8-bit level in
    // both bytes), so integer arithmetic gives the same table without a
    // floating-point divide per entry.
    std::uint16_t* red = ramp.red();
    std::uint16_t* green = ramp.green();
    std::uint16_t* blue = ramp.blue();
    for (unsigned j = 0; j < GammaRamp::size; ++j) {
        const auto level = static_cast<std::uint16_t>(j * 257);
        red[j] = level;
        green[j] = level;
        blue[j] = level;
    }
}
