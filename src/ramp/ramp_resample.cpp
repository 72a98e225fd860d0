#include "ramp_resample.h"

#include "gamma_ramp.h"

void resample_channel(const std::uint16_t* channel, std::uint16_t* out, std::size_t size)
{
    if (size == 1) {
        out[0] = channel[255];
        return;
    }
    // Entry k sits at position k * 255 / (size - 1) of the source. Kept as a
    // whole fraction over `span` so that no rounding happens until the end.
    // For sizes up to 65536 every product fits 32 bits (65535 * 65535 plus
    // half a span), which spares a 32-bit build the 64-bit division helpers.
    const std::uint32_t span = static_cast<std::uint32_t>(size - 1);
    for (std::uint32_t k = 0; k < size; ++k) {
        const std::uint32_t position = k * 255;
        const std::uint32_t below = position / span;
        const std::uint32_t weight = position % span;
        const std::uint32_t low = channel[below];
        const std::uint32_t high = weight ? channel[below + 1] : low;
        const std::uint32_t scaled = low * (span - weight) + high * weight;
        out[k] = static_cast<std::uint16_t>((scaled + span / 2) / span);
    }
}

void resample_ramp(const GammaRamp& ramp, std::uint16_t* out, std::size_t size)
{
    resample_channel(ramp.red(), out, size);
    resample_channel(ramp.green(), out + size, size);
    resample_channel(ramp.blue(), out + 2 * size, size);
}
