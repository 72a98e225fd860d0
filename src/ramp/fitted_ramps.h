#pragma once

// One ramp fitted to every size the monitors ask for (resample_ramp), each
// size fitted once however many monitors share it: three channels back to
// back, the layout in which RandR sends and reads a ramp. For 256 entries
// the fit is the ramp itself.

#include <cstddef>
#include <cstdint>

#include "gamma_ramp.h"

struct FittedRamps {
    explicit FittedRamps(const GammaRamp& fitted) : ramp(fitted) {}
    FittedRamps(const FittedRamps&) = delete;
    FittedRamps& operator=(const FittedRamps&) = delete;
    ~FittedRamps();

    const GammaRamp& ramp;
    struct Fit* fits = nullptr;  // the sizes fitted so far
};

// `fitted.ramp` in `size` entries a channel (1 to 65536); null when there
// is no memory for it.
const std::uint16_t* fitted_to_size(FittedRamps& fitted, std::size_t size);
