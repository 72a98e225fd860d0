/*
 * Fits one ramp to a requested size on demand and keeps each table in a linked list that the
 * FittedRamps owns, so a repeated size gets the same pointer back until the destructor frees them
 * all.
 */
#include "fitted_ramps.h"

#include <cstdlib>

#include "ramp_resample.h"

// One size's table follows its Fit in the same block of memory.
struct Fit {
    Fit* next;
    std::size_t size;
    std::uint16_t* table() { return reinterpret_cast<std::uint16_t*>(this + 1); }
};

FittedRamps::~FittedRamps()
{
    while (Fit* fit = fits) {
        // The link is read before the block holding it is freed.
        fits = fit->next;
        std::free(fit);
    }
}

const std::uint16_t* fitted_to_size(FittedRamps& fitted, std::size_t size)
{
    if (size == GammaRamp::size)
        return fitted.ramp.entries;
    for (Fit* fit = fitted.fits; fit; fit = fit->next)
        if (fit->size == size)
            return fit->table();
    auto* fit = static_cast<Fit*>(std::malloc(sizeof(Fit) + 3 * sizeof(std::uint16_t) * size));
    if (!fit)
        return nullptr;
    fit->next = fitted.fits;
    fit->size = size;
    fitted.fits = fit;
    resample_ramp(fitted.ramp, fit->table(), size);
    return fit->table();
}
