#include "ramp_check.h"

#include <cstring>

#include "text_append.h"

namespace {

// One 8-bit step of the 16-bit scale.
constexpr unsigned one_step = 257;

// Through int, which a 32-bit build converts a double to in one step.
unsigned percent(std::uint32_t part, std::uint32_t whole)
{
    if (!whole)
        return 0;
    return static_cast<unsigned>(static_cast<int>(static_cast<double>(part) * 100 / whole + 0.5));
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
    // The common case, a neutral ramp, at the speed of memcmp.
    if (!std::memcmp(channels, identity, 3 * sizeof *channels * size))
        return {RampState::identity, 0, {100, 100, 100}, {100, 100, 100}};
    // Sums of up to 65535 entries of 16 bits fit 32 bits: no 64-bit
    // arithmetic, which a 32-bit build would call helpers for.
    RampVerdict verdict{};
    std::uint32_t identity_sum = 0;
    for (std::size_t k = 0; k < size; ++k)
        identity_sum += identity[k];
    for (int c = 0; c < 3; ++c) {
        const std::uint16_t* channel = channels + c * size;
        const std::uint16_t* wanted = identity + c * size;
        std::uint32_t sum = 0;
        unsigned largest = 0;
        for (std::size_t k = 0; k < size; ++k) {
            const int difference = int{channel[k]} - int{wanted[k]};
            const unsigned distance = static_cast<unsigned>(difference < 0 ? -difference : difference);
            largest = distance > largest ? distance : largest;
            sum += channel[k];
        }
        if (largest > verdict.largest_difference)
            verdict.largest_difference = largest;
        verdict.brightness_percent[c] = percent(sum, identity_sum);
        verdict.top_percent[c] = percent(channel[size - 1], 65535);
    }
    verdict.state = verdict.largest_difference == 0        ? RampState::identity
                    : verdict.largest_difference <= one_step ? RampState::near_identity
                                                             : RampState::other;
    return verdict;
}

void describe_verdict(const RampVerdict& verdict, char* out, std::size_t room)
{
    if (room == 0)
        return;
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
