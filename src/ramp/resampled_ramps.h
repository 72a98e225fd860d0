#pragma once

// One ramp resampled to every size the monitors ask for (resample_ramp),
// each size once however many monitors share it: three channels back to
// back, the layout in which RandR sends and reads a ramp. For 256 entries
// it is the ramp itself.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "gamma_ramp.h"

// One size's table, which follows its record in the same block of memory.
struct Resampled {
    Resampled* next;
    std::size_t size;
    std::uint16_t* table() { return reinterpret_cast<std::uint16_t*>(this + 1); }
};

struct ResampledRamps {
    explicit ResampledRamps(const GammaRamp& original) : ramp(original) {}
    ResampledRamps(const ResampledRamps&) = delete;
    ResampledRamps& operator=(const ResampledRamps&) = delete;
    // Here, so that a program that never resamples links no resampling.
    ~ResampledRamps()
    {
        while (Resampled* made = sizes) {
            sizes = made->next;
            std::free(made);
        }
    }

    const GammaRamp& ramp;
    Resampled* sizes = nullptr;  // the sizes made so far
};

// `ramps.ramp` in `size` entries a channel (1 to 65536); null when there
// is no memory for it.
const std::uint16_t* resampled_to_size(ResampledRamps& ramps, std::size_t size);
