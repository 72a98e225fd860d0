#pragma once

// How a ramp read back from a monitor stands against the identity a reset
// would load there: exactly it, near it (within one 8-bit step, as tools
// leave a screen they "reset" with entries k * 256), or something else,
// told as each channel's brightness and top so that a warm tint reads
// apart from a dimmed screen.

#include <cstddef>
#include <cstdint>

enum class RampState { identity, near_identity, other };

struct RampVerdict {
    RampState state;
    unsigned largest_difference;  // from the identity, in 16-bit units
    // Per channel (red, green, blue): the sum of its entries against the
    // identity's, and its last entry against full scale, in whole percent.
    unsigned brightness_percent[3];
    unsigned top_percent[3];
};

// `channels` and `identity` hold three channels of `size` entries back to
// back (identity's three alike); size is at least 1.
RampVerdict judge_ramp(const std::uint16_t* channels, const std::uint16_t* identity,
                       std::size_t size);

// The verdict in words ("exact identity", "near the identity (off by at
// most 255)", "not the identity: brightness red 100%, ..."), in `out` of
// `room` bytes, always ended.
void describe_verdict(const RampVerdict& verdict, char* out, std::size_t room);
