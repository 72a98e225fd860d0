#include "ramp_check.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gamma_ramp.h"
#include "platform_words.h"
#include "ramp_resample.h"
#include "text_append.h"

namespace {

// The identity a reset loads into a ramp of `size` entries, three channels
// back to back.
std::vector<std::uint16_t> identity_of(std::size_t size)
{
    GammaRamp ramp;
    build_linear_ramp(ramp);
    std::vector<std::uint16_t> channels(3 * size);
    resample_ramp(ramp, channels.data(), size);
    return channels;
}

// What `xrandr --gamma` loads on each channel: top * x^(1/gamma); where
// `eight_bits`, as a driver that keeps each entry's high byte holds it.
void load_gammas(std::vector<std::uint16_t>& c, std::size_t size, const double (&gammas)[3], bool eight_bits)
{
    for (std::size_t k = 0; k < 3 * size; ++k) {
        auto entry = static_cast<unsigned>(std::pow(static_cast<double>(k % size) / (size - 1), 1 / gammas[k / size]) *
                                           65535.0);
        if (eight_bits)
            entry = (entry >> 8) * 257;
        c[k] = static_cast<std::uint16_t>(entry);
    }
}

std::string judged(const std::vector<std::uint16_t>& channels, std::size_t size, RampState* state)
{
    const auto identity = identity_of(size);
    const RampVerdict verdict = judge_ramp(channels.data(), identity.data(), size);
    *state = verdict.state;
    char words[256];
    describe_verdict(verdict, words, sizeof words);
    return words;
}

using Change = void (*)(std::vector<std::uint16_t>& channels, std::size_t size);

TEST(RampCheck, TellsExactNearAndOtherApartAndATintFromADimming)
{
    const struct {
        const char* name;
        std::size_t size;
        Change change;
        RampState state;
        const char* words;
    } cases[] = {
        {"identity, 256", 256, [](auto&, std::size_t) {}, RampState::identity, "exact identity"},
        {"identity, 1024", 1024, [](auto&, std::size_t) {}, RampState::identity, "exact identity"},
        {"identity, 1 entry", 1, [](auto&, std::size_t) {}, RampState::identity, "exact identity"},
        {"identity, 3 entries", 3, [](auto&, std::size_t) {}, RampState::identity, "exact identity"},
        {"entries k * 256", 256,
         [](auto& c, std::size_t size) {
             for (std::size_t k = 0; k < 3 * size; ++k)
                 c[k] = static_cast<std::uint16_t>((k % size) * 256);
         },
         RampState::near_identity, "near the identity (off by at most 255)"},
        {"top entry nudged", 256, [](auto& c, std::size_t size) { c[3 * size - 1] = 65530; },
         RampState::near_identity, "near the identity (off by at most 5)"},
        {"one step exactly", 256, [](auto& c, std::size_t) { c[100] = static_cast<std::uint16_t>(c[100] + 257); },
         RampState::near_identity, "near the identity (off by at most 257)"},
        {"past one step", 256, [](auto& c, std::size_t) { c[100] = static_cast<std::uint16_t>(c[100] + 258); },
         RampState::other,
         "not the identity: another curve, off by up to 258 at input 39%, top red 100% green 100% "
         "blue 100%, xrandr gamma 1.00:1.00:1.00"},
        // Blue too high for the white point of any temperature.
        {"a tint", 256,
         [](auto& c, std::size_t size) {
             for (std::size_t k = 0; k < size; ++k) {
                 c[size + k] = static_cast<std::uint16_t>(c[size + k] * 8 / 10);
                 c[2 * size + k] = static_cast<std::uint16_t>(c[2 * size + k] * 9 / 10);
             }
         },
         RampState::other,
         "not the identity: tinted, off by up to 13107 at input 100%, top red 100% green 80% "
         "blue 90%"},
        {"dimmed by half, 1024", 1024,
         [](auto& c, std::size_t) {
             for (auto& entry : c)
                 entry = static_cast<std::uint16_t>(entry / 2);
         },
         RampState::other,
         "not the identity: dimmed, off by up to 32768 at input 100%, top red 50% green 50% "
         "blue 50%"},
        {"all dark", 256, [](auto& c, std::size_t) { c.assign(c.size(), 0); }, RampState::other,
         "not the identity: flat, off by up to 65535 at input 100%, top red 0% green 0% blue 0%"},
        // What `xrandr --gamma 0.8` loads: white unchanged, the middle darker.
        {"xrandr --gamma 0.8, 1024", 1024,
         [](auto& c, std::size_t size) { load_gammas(c, size, {0.8, 0.8, 0.8}, false); },
         RampState::other,
         "not the identity: a gamma curve, off by up to 5369 at input 41%, top red 100% green 100% "
         "blue 100%, xrandr gamma 0.80:0.80:0.80"},
        {"xrandr --gamma 1.5:1:0.7", 256,
         [](auto& c, std::size_t size) { load_gammas(c, size, {1.5, 1.0, 0.7}, false); },
         RampState::other,
         "not the identity: tinted, off by up to 9708 at input 29%, top red 100% green 100% "
         "blue 100%, xrandr gamma 1.50:1.00:0.70"},
        // An S-curve that keeps black and white is no gamma curve.
        {"S-curve", 256,
         [](auto& c, std::size_t size) {
             for (std::size_t k = 0; k < 3 * size; ++k) {
                 const double x = static_cast<double>(k % size) / (size - 1);
                 c[k] = static_cast<std::uint16_t>((3 * x * x - 2 * x * x * x) * 65535.0);
             }
         },
         RampState::other,
         "not the identity: another curve, off by up to 6307 at input 21%, top red 100% green 100% "
         "blue 100%"},
        // Read back from a driver that keeps 8 bits of each entry.
        {"xrandr --gamma 0.8, 8 bits kept", 256,
         [](auto& c, std::size_t size) { load_gammas(c, size, {0.8, 0.8, 0.8}, true); }, RampState::other,
         "not the identity: a gamma curve, off by up to 5397 at input 32%, top red 100% green 100% "
         "blue 100%, xrandr gamma 0.80:0.80:0.80"},
        {"xrandr --gamma 1:0.8:0.6, 8 bits kept", 256,
         [](auto& c, std::size_t size) { load_gammas(c, size, {1.0, 0.8, 0.6}, true); }, RampState::other,
         "not the identity: tinted, off by up to 12336 at input 44%, top red 100% green 100% "
         "blue 100%, xrandr gamma 1.00:0.80:0.60"},
        // Blue alone lower at the top is a tint too.
        {"blue's top lower", 256,
         [](auto& c, std::size_t size) {
             for (std::size_t k = 0; k < size; ++k)
                 c[2 * size + k] = static_cast<std::uint16_t>(c[2 * size + k] * 9 / 10);
         },
         RampState::other,
         "not the identity: tinted, off by up to 6554 at input 100%, top red 100% green 100% "
         "blue 90%"},
        {"inverted", 256,
         [](auto& c, std::size_t size) {
             for (std::size_t k = 0; k < 3 * size; ++k)
                 c[k] = static_cast<std::uint16_t>(65535 - (k % size) * 257);
         },
         RampState::other, "not the identity: inverted, off by up to 65535 at input 0%, top red 0% green 0% blue 0%"},
    };
    for (const auto& c : cases) {
        auto channels = identity_of(c.size);
        c.change(channels, c.size);
        RampState state;
        EXPECT_EQ(judged(channels, c.size, &state), platform_words(c.words)) << c.name;
        EXPECT_EQ(state, c.state) << c.name;
    }
}

TEST(RampCheck, AppendsWithinItsRoom)
{
    char text[8] = "";
    append_text(text, sizeof text, "abc");
    append_number(text, sizeof text, 4294967295ul);
    EXPECT_STREQ(text, "abc4294");
    char zero[4] = "";
    append_number(zero, sizeof zero, 0);
    EXPECT_STREQ(zero, "0");
    char figures[32] = "";
    append_hundredths(figures, sizeof figures, 80);
    append_text(figures, sizeof figures, " ");
    append_hundredths(figures, sizeof figures, 105);
    append_text(figures, sizeof figures, " ");
    append_hex(figures, sizeof figures, 0x3e);
    append_text(figures, sizeof figures, " ");
    append_hex(figures, sizeof figures, 0);
    EXPECT_STREQ(figures, "0.80 1.05 0x3e 0x0");
}

}  // namespace

// A ramp read back holds the one sent when every entry is within one 8-bit
// step (257) of it, either way, in any channel, the last entry included.
TEST(RampCheck, AReadBackHoldsWhatWasSentWithinOneStep)
{
    const auto sent = identity_of(1024);
    const struct {
        const char* name;
        std::size_t entry;
        int change;
        bool held;
    } cases[] = {
        {"unchanged", 0, 0, true},
        {"257 above", 5, 257, true},
        {"257 below, blue's last", 3 * 1024 - 1, -257, true},
        {"258 above", 2 * 1024 + 7, 258, false},
        {"258 below, red's last", 1023, -258, false},
    };
    for (const auto& c : cases) {
        auto read = sent;
        read[c.entry] = static_cast<std::uint16_t>(read[c.entry] + c.change);
        EXPECT_EQ(holds_ramp(read.data(), sent.data(), read.size()), c.held) << c.name;
    }
}

namespace {

// A night-light tool's ramp, each channel scaled to the white point of a
// temperature (a little off the measured one, as 16 bits and another
// tool's rounding make it), also dimmed, at other sizes, and as KWin 6
// bends it below the line near black, is named by it; a ramp that is near
// one but curved (squared, or a gamma curve that bends its top half too),
// or whose channels are alike, is not. Real redshift, gammastep and KWin
// ramps are named in x11_check.sh, x11_night_light_tools.sh and x11_kde.sh.
TEST(RampCheck, NamesTheTemperatureOfANightLightToolsTint)
{
    enum class Shape { line, squared, gamma, bent_near_black };
    const struct {
        unsigned kelvin;
        double green, blue, brightness;
        std::size_t size;
        Shape shape;
        unsigned named;
    } cases[] = {
        {4500, 0.8706, 0.7351, 1.0, 256, Shape::line, 4500},
        {1200, 0.3094, 0.0, 1.0, 1024, Shape::line, 1200},
        {3400, 0.7693, 0.5242, 0.7, 256, Shape::line, 3400},
        {2700, 0.6800, 0.3440, 1.0, 4096, Shape::line, 2700},
        {6000, 0.9711, 0.9431, 1.0, 256, Shape::line, 6000},
        // Green near full and blue not: still a tint, and channels alike
        // only where both are.
        {6300, 0.9890, 0.9780, 1.0, 256, Shape::line, 6300},
        {3500, 0.7792, 0.5447, 1.0, 256, Shape::bent_near_black, 3500},
        {4500, 0.8706, 0.7351, 1.0, 256, Shape::squared, 0},
        {4500, 0.8706, 0.7351, 1.0, 256, Shape::gamma, 0},
        {6500, 1.0, 1.0, 0.5, 256, Shape::line, 0},
    };
    const auto shaped = [](Shape shape, double x) {
        switch (shape) {
        case Shape::squared: return x * x;
        case Shape::gamma: return std::pow(x, 1.25);
        // Short of the line by up to 6 % of full scale near black, and by
        // nothing in the top half.
        case Shape::bent_near_black: return std::max(0.0, x - 0.06 * std::pow(1.0 - x, 8.0));
        case Shape::line: break;
        }
        return x;
    };
    for (const auto& c : cases) {
        std::vector<std::uint16_t> channels(3 * c.size), identity(3 * c.size);
        const double white[3] = {1.0, c.green, c.blue};
        for (std::size_t k = 0; k < c.size; ++k) {
            const double x = double(k) / double(c.size - 1);
            for (std::size_t ch = 0; ch < 3; ++ch) {
                const double value = shaped(c.shape, x) * white[ch] * c.brightness;
                channels[ch * c.size + k] = static_cast<std::uint16_t>(value * 65535.0 + 0.5);
                identity[ch * c.size + k] = static_cast<std::uint16_t>(x * 65535.0 + 0.5);
            }
        }
        const RampVerdict verdict = judge_ramp(channels.data(), identity.data(), c.size);
        EXPECT_EQ(verdict.tint_kelvin, c.named) << c.kelvin << " K, " << c.size << " entries";
        char words[320];
        describe_verdict(verdict, words, sizeof words);
        const std::string named = "a warm tint of about " + std::to_string(c.named) + " K, as night-light tools set";
        EXPECT_EQ(std::string(words).find(named) != std::string::npos, c.named != 0) << words;
    }
}

}  // namespace
