/*
 * Returns the ramp's own entries for 256, else a table found in the list or made and added to it,
 * valid as long as the ResampledRamps lives.
 */
#include "resampled_ramps.h"

#include <cstdlib>

#include "ramp_resample.h"

const std::uint16_t* resampled_to_size(ResampledRamps& ramps, std::size_t size)
{
    if (size == GammaRamp::size)
        return ramps.ramp.entries;
    for (Resampled* made = ramps.sizes; made; made = made->next)
        if (made->size == size)
            return made->table();
    auto* made = static_cast<Resampled*>(std::malloc(sizeof(Resampled) + 3 * sizeof(std::uint16_t) * size));
    if (!made)
        return nullptr;
    // Linked only after the allocation succeeded, so a failure leaves the list unchanged.
    made->next = ramps.sizes;
    made->size = size;
    ramps.sizes = made;
    resample_ramp(ramps.ramp, made->table(), size);
    return made->table();
}
