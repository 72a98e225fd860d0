#pragma once

// How a ramp read back from a monitor stands against the identity a reset
// would load there: exactly it, near it (every entry within one 8-bit step,
// 1/255 of full scale: what X servers and Windows load themselves, entries
// k * 256, and what no eye tells from the identity), or something else,
// told by its shape and by how much it is off.

#include <cstddef>
#include <cstdint>

enum class RampState { identity, near_identity, other };

// What a ramp that is neither looks like.
enum class RampShape { flat, inverted, dimmed, tinted, gamma_curve, other };

struct RampVerdict {
    RampState state;
    RampShape shape;              // for RampState::other
    unsigned largest_difference;  // from the identity, in 16-bit steps
    unsigned difference_at;       // the input where it is largest, in % of full input
    unsigned top_percent[3];      // red, green, blue at full input, in % of full scale
    // Per channel, the number `xrandr --gamma` takes to give this curve,
    // in hundredths; 0 where the channel is no gamma curve.
    unsigned gamma_hundredths[3];
    // The colour temperature whose white point a night-light tool scales
    // the channels to, where the ramp shows one; else 0.
    unsigned tint_kelvin;
    // Whether every channel reaches full scale at full input, within one
    // 8-bit step: only then do the gamma numbers make the ramp, for xrandr
    // --gamma cannot dim or tint.
    bool tops_full;
};

// Whether a ramp read back holds the one that was sent: every entry within
// one 8-bit step of it. `read` and `sent` hold `entries` entries.
bool holds_ramp(const std::uint16_t* read, const std::uint16_t* sent, std::size_t entries);

// Whether a person would see the ramp as neutral.
bool looks_neutral(const RampVerdict& verdict);

// `channels` and `identity` hold three channels of `size` entries back to
// back (identity's three alike); size is at least 1.
RampVerdict judge_ramp(const std::uint16_t* channels, const std::uint16_t* identity,
                       std::size_t size);

// The verdict in words ("exact identity", "near the identity (off by at
// most 255)", "not the identity: a gamma curve, off by up to 9766 at input
// 25%, top red 100% green 100% blue 100%, xrandr gamma 0.80:0.80:0.80",
// "not the identity: a warm tint of about 4500 K, as night-light tools
// set, off by up to ..."),
// in `out` of `room` bytes, always ended.
void describe_verdict(const RampVerdict& verdict, char* out, std::size_t room);

// A verdict judged against a calibration (`calibration`: "the calibration
// of its profile \"Desk\""), where only how far it is off is measured
// against it: "not the calibration of its profile \"Desk\" (off by up to
// 26214 from it, at input 100%); the ramp itself: dimmed, top red 40% ...".
void describe_verdict_against(const RampVerdict& verdict, const char* calibration, char* out, std::size_t room);

// What a ramp that is off looks like, without the numbers of how far:
// "a warm tint of about 4500 K, as night-light tools set", "a gamma
// curve, xrandr gamma 0.80:0.80:0.80".
void describe_shape(const RampVerdict& verdict, char* out, std::size_t room);
