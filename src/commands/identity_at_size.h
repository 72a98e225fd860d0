#pragma once

// The identity a reset loads into a target of `size` entries a channel,
// and a check judges its ramp against: resampled, each size once, where
// sizes vary; on a platform whose ramps all have GammaRamp::size entries,
// the ramp itself, and the exe has no resampling in it.

#include <cstddef>
#include <cstdint>

#include "display.h"
#include "resampled_ramps.h"

inline const std::uint16_t* identity_at_size(ResampledRamps& identity, std::size_t size)
{
    return platform_has_crtcs ? resampled_to_size(identity, size) : identity.ramp.entries;
}
