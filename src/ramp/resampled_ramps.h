#pragma once

// One ramp resampled to every size the monitors ask for (resample_ramp),
// each size once however many monitors share it: three channels back to
// back, the layout in which RandR sends and reads a ramp. For 256 entries
// it is the ramp itself.

#include <cstddef>
#include <cstdint>

#include "gamma_ramp.h"

struct ResampledRamps {
    explicit ResampledRamps(const GammaRamp& original) : ramp(original) {}
    ResampledRamps(const ResampledRamps&) = delete;
    ResampledRamps& operator=(const ResampledRamps&) = delete;
    ~ResampledRamps();

    const GammaRamp& ramp;
    struct Resampled* sizes = nullptr;  // the sizes made so far
};

// `ramps.ramp` in `size` entries a channel (1 to 65536); null when there
// is no memory for it.
const std::uint16_t* resampled_to_size(ResampledRamps& ramps, std::size_t size);
