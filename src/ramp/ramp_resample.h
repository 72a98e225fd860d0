#pragma once

#include <cstddef>
#include <cstdint>

// Resamples a 256-entry channel (`channel` holds 256 entries) for a display
// whose ramp has `size` entries (drivers report 1024, 4096 and others), by
// linear interpolation between neighbouring entries, rounded to nearest.
// The identity stays exact at every size: entry k becomes
// round(k * 65535 / (size - 1)); a one-entry ramp gets the last entry.
// Sizes go up to 65536, as RandR's do.
void resample_channel(const std::uint16_t* channel, std::uint16_t* out, std::size_t size);

struct GammaRamp;

// All three channels of `ramp` resampled so, back to back in `out`, which has
// room for 3 * size entries: the layout in which RandR sends and reads a
// ramp.
void resample_ramp(const GammaRamp& ramp, std::uint16_t* out, std::size_t size);
