/*
 * Checks resample_channel, which stretches or shrinks a 256-entry channel to a given size, against
 * values computed independently: the identity at several sizes, an irregular curve copied
 * unchanged at 256, and a falling curve at 511.
 */
#include "ramp_resample.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "gamma_ramp.h"

namespace {

class ResampledIdentity : public testing::TestWithParam<std::size_t> {};

TEST_P(ResampledIdentity, IsExactRisingAndSpansTheScale)
{
    const std::size_t size = GetParam();
    GammaRamp ramp;
    build_linear_ramp(ramp);
    std::vector<std::uint16_t> out(size);
    resample_channel(ramp.red(), out.data(), size);

    EXPECT_EQ(out.back(), 65535);
    // A single entry holds the top of the scale, so it can't also be 0, and size - 1 would divide
    // by zero below.
    if (size == 1)
        return;
    EXPECT_EQ(out.front(), 0);
    for (std::size_t k = 0; k < size; ++k) {
        // Halves round up: with 65535 entries, entry 32767 lies at exactly 32767.5 and must come
        // out as 32768.
        const auto exact = static_cast<std::uint16_t>(
            std::llround(static_cast<long double>(k) * 65535 / (size - 1)));
        ASSERT_EQ(out[k], exact) << "entry " << k << " of " << size;
        if (k > 0) {
            ASSERT_GT(out[k], out[k - 1]) << "entry " << k << " of " << size;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DriverSizes, ResampledIdentity,
                         testing::Values(1, 2, 255, 256, 257, 1024, 4096, 65535));

TEST(Resample, SizeOf256CopiesAnyCurve)
{
    std::uint16_t curve[256];
    for (int j = 0; j < 256; ++j)
        curve[j] = static_cast<std::uint16_t>((j * j * 7 + 13) % 65536);
    std::uint16_t out[256];
    resample_channel(curve, out, 256);
    for (int j = 0; j < 256; ++j)
        ASSERT_EQ(out[j], curve[j]) << "entry " << j;
}

TEST(Resample, InterpolatesBetweenNeighboursOfAFallingCurve)
{
    // A falling curve takes the same path as a rising one; halfway between
    // two entries lies their rounded mean.
    std::uint16_t falling[256];
    for (int j = 0; j < 256; ++j)
        falling[j] = static_cast<std::uint16_t>((255 - j) * 257);
    std::vector<std::uint16_t> out(511);
    resample_channel(falling, out.data(), out.size());
    for (std::size_t k = 0; k < out.size(); ++k) {
        const auto j = k / 2;
        // With 511 outputs, entry k sits at input k / 2. Entry 1 is the mean of 65535 and 65278,
        // 65406.5, rounded to 65407; the last, 510, is even, so falling[256] is never read.
        const double expected = k % 2 ? (falling[j] + falling[j + 1]) / 2.0 : falling[j];
        ASSERT_EQ(out[k], static_cast<std::uint16_t>(std::lround(expected))) << "entry " << k;
    }
}

}  // namespace
