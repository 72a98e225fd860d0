#include "colour_temperature.h"

namespace {

// The white point of each temperature from 1000 K to 6500 K, every 100 K,
// as green and blue in thousandths of red: measured from Debian's redshift
// 1.12 (`redshift -P -O K`) on the Xorg dummy, whose ramps keep 8 bits.
// gammastep keeps redshift's table.
constexpr unsigned first_kelvin = 1000, kelvin_step = 100;
constexpr unsigned short white_points[][2] = {
    {182, 0}, {255, 0}, {309, 0}, {354, 0}, {391, 0}, {423, 0}, {452, 0}, {477, 0},
    {499, 0}, {519, 0}, {544, 87}, {566, 141}, {587, 184}, {607, 221}, {626, 256}, {644, 288},
    {661, 319}, {676, 348}, {692, 376}, {706, 403}, {720, 429}, {733, 454}, {745, 478}, {757, 501},
    {769, 524}, {780, 546}, {790, 568}, {801, 589}, {810, 609}, {820, 629}, {829, 648}, {837, 667},
    {845, 685}, {853, 703}, {861, 720}, {869, 737}, {876, 753}, {883, 769}, {889, 785}, {896, 800},
    {902, 815}, {910, 828}, {917, 842}, {924, 855}, {932, 868}, {939, 881}, {945, 894}, {952, 907},
    {959, 919}, {965, 931}, {971, 943}, {977, 955}, {983, 966}, {989, 978}, {994, 989}, {1000, 1000},
};
constexpr unsigned points = sizeof white_points / sizeof white_points[0];

// Within this many thousandths of the white point: two of the dummy's 8-bit
// steps, and the table's rounding.
constexpr int tolerance = 12;

// One per cent of full scale.
constexpr double percent = 655.35;

// Whether the channel is a straight line from black to `top`, as
// night-light tools make it: every entry within 1 % of full scale of it.
// KWin 6 on X11 bends its line below that near black (at 3500 K its green
// stays 0 for the first 15 of 256 entries; at 2700 K its blue falls 6.1 %
// short), so in the bottom half an entry may fall short by up to 7 %. A
// gamma curve bends the top half as well, and stays apart.
bool straight(const std::uint16_t* channel, std::size_t size)
{
    const double top = channel[size - 1];
    for (std::size_t k = 0; k < size; ++k) {
        const double line = top * double(k) / double(size - 1);
        const double off = double(channel[k]) - line;
        const double shortfall = 2 * k < size ? 7 * percent : percent;
        if (off > percent || off < -shortfall)
            return false;
    }
    return true;
}

}  // namespace

unsigned tint_temperature(const std::uint16_t* channels, std::size_t size)
{
    if (size < 2)
        return 0;
    const unsigned red = channels[size - 1];
    if (red < 6554)  // a tenth of full scale: too dark to tell a tint
        return 0;
    unsigned share[3];
    for (int c = 0; c < 3; ++c) {
        const std::uint16_t* channel = channels + std::size_t(c) * size;
        if (!straight(channel, size) || channel[size - 1] > red)
            return 0;
        share[c] = (channel[size - 1] * 1000u + red / 2) / red;
    }
    // Channels alike are no tint, however dim.
    if (int(share[1]) >= 1000 - tolerance && int(share[2]) >= 1000 - tolerance)
        return 0;
    // Green rises with the temperature all the way: it tells it, and blue
    // must agree.
    unsigned best = 0, best_off = tolerance + 1;
    for (unsigned at = 0; at + 1 < points; ++at) {
        const int green_off = int(share[1]) - int(white_points[at][0]);
        const int blue_off = int(share[2]) - int(white_points[at][1]);
        const unsigned off = unsigned(green_off < 0 ? -green_off : green_off);
        if (off < best_off && (blue_off < 0 ? -blue_off : blue_off) <= tolerance) {
            best = first_kelvin + at * kelvin_step;
            best_off = off;
        }
    }
    return best;
}
