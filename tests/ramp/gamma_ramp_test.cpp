/*
 * Pins down the table build_linear_ramp writes, where entry j of each channel is j * 257, from 0
 * up to 65535. The tests build a ramp and check it by the integer formula, by a floating-point
 * one, from differing starting bytes and as one run of raw entries. An ASSERT inside a loop ends
 * its test at the first wrong entry.
 */
#include "gamma_ramp.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

const std::uint16_t* channels(const GammaRamp& ramp, int index)
{
    const std::uint16_t* all[] = {ramp.red(), ramp.green(), ramp.blue()};
    return all[index];
}

TEST(LinearRamp, EveryEntryOfEveryChannelIsLevelTimes257)
{
    GammaRamp ramp;
    build_linear_ramp(ramp);
    for (int channel = 0; channel < 3; ++channel) {
        for (int j = 0; j < 256; ++j) {
            const std::uint16_t entry = channels(ramp, channel)[j];
            ASSERT_EQ(entry, j * 257) << "channel " << channel << ", level " << j;
            // The 8-bit level stands in both bytes.
            ASSERT_EQ(entry >> 8, j);
            ASSERT_EQ(entry & 0xff, j);
        }
    }
    EXPECT_EQ(ramp.red()[0], 0);
    EXPECT_EQ(ramp.red()[1], 257);
    EXPECT_EQ(ramp.red()[2], 514);
    EXPECT_EQ(ramp.red()[255], 65535);
}

TEST(LinearRamp, MatchesTheTruncatedDoubleFormula)
{
    // The identity written the long way: level / 255 of full scale,
    // truncated. Computed here in double precision, as the platform's own
    // floating point does it (x87 on 32-bit Windows).
    GammaRamp ramp;
    build_linear_ramp(ramp);
    for (int j = 0; j < 256; ++j) {
        // Volatile makes the compiler load the level at run time, so the division isn't folded
        // into a constant. Level 128 gives 128 / 255 * 65535 = 32896, which is 128 * 257.
        volatile double level = j;
        const auto expected = static_cast<std::uint16_t>(level / 255.0 * 65535.0);
        ASSERT_EQ(ramp.green()[j], expected) << "level " << j;
    }
}

TEST(LinearRamp, OverwritesWhateverTheTableHeld)
{
    GammaRamp zeroed{};
    build_linear_ramp(zeroed);
    // An entry the builder skipped would keep its garbage and differ from the zero-started table
    // in the byte comparison.
    for (const unsigned char garbage : {0x00, 0xa5, 0xff, 0x5a}) {
        GammaRamp ramp;
        std::memset(&ramp, garbage, sizeof ramp);
        build_linear_ramp(ramp);
        EXPECT_EQ(std::memcmp(&ramp, &zeroed, sizeof ramp), 0) << "garbage byte " << int(garbage);
    }
}

TEST(LinearRamp, ChannelsAreIdenticalAndBackToBack)
{
    GammaRamp ramp;
    build_linear_ramp(ramp);
    EXPECT_EQ(std::memcmp(ramp.red(), ramp.green(), GammaRamp::size * sizeof(std::uint16_t)), 0);
    EXPECT_EQ(std::memcmp(ramp.red(), ramp.blue(), GammaRamp::size * sizeof(std::uint16_t)), 0);
    // The layout SetDeviceGammaRamp reads: 768 entries with no gap.
    const std::uint16_t* flat = ramp.entries;
    EXPECT_EQ(static_cast<const void*>(flat), static_cast<const void*>(&ramp));
    EXPECT_EQ(flat + 256, ramp.green());
    EXPECT_EQ(flat + 512, ramp.blue());
    for (int i = 1; i < 768; ++i) {
        // Entries 256 and 512 start a new channel, where the value drops from 65535 back to 0
        // instead of rising by 257.
        if (i % 256 != 0) {
            ASSERT_EQ(flat[i] - flat[i - 1], 257) << "entry " << i;
        }
    }
}

}  // namespace
