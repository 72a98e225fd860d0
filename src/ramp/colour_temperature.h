#pragma once

// Night-light tools (redshift, gammastep and those that copy them) scale
// each channel's ramp to the white point of a colour temperature: a ramp
// whose top entries, red the highest, stand as that white point does is
// named by its temperature.

#include <cstddef>
#include <cstdint>

// The temperature in kelvin, to the nearest 100 K, whose white point the
// ramp's channels show (three of `size` entries back to back, each a
// straight line from black, red the highest, or as KWin 6 bends it near
// black); 0 where it shows none between 1000 K and 6400 K.
unsigned tint_temperature(const std::uint16_t* channels, std::size_t size);
