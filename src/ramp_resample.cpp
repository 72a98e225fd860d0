#include "ramp_resample.h"

void resample_channel(const std::uint16_t (&channel)[256], std::uint16_t* out, std::size_t size)
{
    if (size == 1) {
        out[0] = channel[255];
        return;
    }
    // Entry k sits at position k * 255 / (size - 1) of the source. Kept as a
    // whole fraction over `span` so that no rounding happens until the end.
    const std::uint64_t span = size - 1;
    for (std::size_t k = 0; k < size; ++k) {
        const std::uint64_t position = k * 255;
        const std::uint64_t below = position / span;
        const std::uint64_t weight = position % span;
        const std::uint64_t low = channel[below];
        const std::uint64_t high = weight ? channel[below + 1] : low;
        const std::uint64_t scaled = low * (span - weight) + high * weight;
        out[k] = static_cast<std::uint16_t>((scaled + span / 2) / span);
    }
}
