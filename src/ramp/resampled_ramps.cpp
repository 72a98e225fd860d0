#include "resampled_ramps.h"

#include <cstdlib>

#include "ramp_resample.h"

// One size's table follows its record in the same block of memory.
struct Resampled {
    Resampled* next;
    std::size_t size;
    std::uint16_t* table() { return reinterpret_cast<std::uint16_t*>(this + 1); }
};

ResampledRamps::~ResampledRamps()
{
    while (Resampled* made = sizes) {
        sizes = made->next;
        std::free(made);
    }
}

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
    made->next = ramps.sizes;
    made->size = size;
    ramps.sizes = made;
    resample_ramp(ramps.ramp, made->table(), size);
    return made->table();
}
