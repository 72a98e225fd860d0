#pragma once

#include <cstddef>
#include <cstdint>

// The table a display device's gamma ramp is loaded from: entry j of a
// channel is the 16-bit output level for 8-bit input level j. The layout is
// the one SetDeviceGammaRamp takes, three 256-entry channels back to back,
// held as one array so that reading all three in a row stays within it.
struct GammaRamp {
    static constexpr std::size_t size = 256;
    std::uint16_t entries[3 * size];  // red, then green, then blue

    std::uint16_t* red() { return entries; }
    std::uint16_t* green() { return entries + size; }
    std::uint16_t* blue() { return entries + 2 * size; }
    const std::uint16_t* red() const { return entries; }
    const std::uint16_t* green() const { return entries + size; }
    const std::uint16_t* blue() const { return entries + 2 * size; }
};
static_assert(sizeof(GammaRamp) == 3 * 256 * sizeof(std::uint16_t));

// Fills every entry of `ramp` with the identity ramp: entry j = j * 257 in
// all three channels, whatever the table held before.
void build_linear_ramp(GammaRamp& ramp);
