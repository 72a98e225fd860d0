/*
 * Judges a ramp against the identity and puts the verdict into words. One pass over the channels
 * gathers the largest difference, which alone decides the state, along with each channel's
 * brightness and top. The wording is built by appending to the caller's buffer, which must already
 * hold an ended string before each append.
 */
#include "ramp_check.h"

#include <cstring>

namespace {

// One 8-bit step of the 16-bit scale.
constexpr unsigned one_step = 257;

// In floating point, which holds these sums exactly and, unlike 64-bit
// integers, divides without a helper on 32-bit x86.
unsigned percent(double part, double whole)
{
    // Adding a half before truncating rounds to nearest: 32768 of 65535 gives 50. A whole of 0
    // gives 0 instead of a division by zero.
    return whole > 0 ? static_cast<unsigned>(static_cast<int>(part * 100 / whole + 0.5)) : 0;
}

void append_channels(char* out, std::size_t room, const unsigned (&values)[3])
{
    const char* names[] = {" red ", ", green ", ", blue "};
    for (int c = 0; c < 3; ++c) {
        append_text(out, room, names[c]);
        append_number(out, room, values[c]);
        append_text(out, room, "%");
    }
}

}  // namespace

RampVerdict judge_ramp(const std::uint16_t* channels, const std::uint16_t* identity,
                       std::size_t size)
{
    RampVerdict verdict{};
    // Summed over the first channel only, since the identity's three are alike, and used as the
    // whole for each channel's brightness.
    double identity_sum = 0;
    for (std::size_t k = 0; k < size; ++k)
        identity_sum += identity[k];
    for (int c = 0; c < 3; ++c) {
        const std::uint16_t* channel = channels + c * size;
        double sum = 0;
        for (std::size_t k = 0; k < size; ++k) {
            const std::uint16_t wanted = identity[c * size + k];
            // The larger is subtracted from the smaller's side first, so the unsigned result
            // cannot wrap.
            const unsigned difference = channel[k] > wanted ? channel[k] - wanted : wanted - channel[k];
            if (difference > verdict.largest_difference)
                verdict.largest_difference = difference;
            sum += channel[k];
        }
        verdict.brightness_percent[c] = percent(sum, identity_sum);
        verdict.top_percent[c] = percent(channel[size - 1], 65535);
    }
    // The bound is inclusive: off by 257 is still near, 258 is not.
    verdict.state = verdict.largest_difference == 0        ? RampState::identity
                    : verdict.largest_difference <= one_step ? RampState::near_identity
                                                             : RampState::other;
    return verdict;
}

void describe_verdict(const RampVerdict& verdict, char* out, std::size_t room)
{
    if (room == 0)
        return;
    // Ended first, because append_text finds its place with strlen.
    out[0] = '\0';
    switch (verdict.state) {
    case RampState::identity:
        append_text(out, room, "exact identity");
        return;
    case RampState::near_identity:
        append_text(out, room, "near the identity (off by at most ");
        append_number(out, room, verdict.largest_difference);
        append_text(out, room, ")");
        return;
    case RampState::other:
        append_text(out, room, "not the identity: brightness");
        append_channels(out, room, verdict.brightness_percent);
        append_text(out, room, "; top");
        append_channels(out, room, verdict.top_percent);
        return;
    }
}

void append_text(char* out, std::size_t room, const char* text)
{
    std::size_t at = std::strlen(out);
    // One byte is held back for the end, so text that does not fit is cut: a room of 6 keeps
    // "exact" of "exact identity".
    while (*text && at + 1 < room)
        out[at++] = *text++;
    out[at] = '\0';
}

void append_number(char* out, std::size_t room, unsigned long number)
{
    char digits[24];
    int count = 0;
    // Digits come out lowest first, 405 as 5, 0, 4, and are reversed below. The body runs once
    // even for 0, which gives "0".
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number);
    char text[24];
    for (int i = 0; i < count; ++i)
        text[i] = digits[count - 1 - i];
    text[count] = '\0';
    append_text(out, room, text);
}
