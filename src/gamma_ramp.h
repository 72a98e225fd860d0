#pragma once

#include <cstdint>

// The table a display device's gamma ramp is loaded from: entry j of a
// channel is the 16-bit output level for 8-bit input level j. The layout is
// the one SetDeviceGammaRamp takes: three 256-entry arrays, back to back.
struct GammaRamp {
    std::uint16_t red[256];
    std::uint16_t green[256];
    std::uint16_t blue[256];
};
static_assert(sizeof(GammaRamp) == 3 * 256 * sizeof(std::uint16_t));

// Fills every entry of `ramp` with the identity ramp: entry j = j * 257 in
// all three channels, whatever the table held before.
void build_linear_ramp(GammaRamp& ramp);
