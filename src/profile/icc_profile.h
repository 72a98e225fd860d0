#pragma once

// What the program reads of an ICC profile: the calibration curve that
// loaders put into the video card's gamma table (the 'vcgt' tag), and the
// profile's own description. A profile comes from outside the program (a
// file, an X property), so every count and offset is checked against the
// bytes there are before it is used.

#include <cstddef>
#include <cstdint>

enum class CalibrationKind {
    none,     // no 'vcgt' tag: the identity
    table,    // three channels of entries, interpolated
    formula,  // per channel: minimum + (maximum - minimum) * x^gamma
    // cut short, its 'vcgt' past its end or twice, a table longer than its
    // tag, an unknown type, a formula of gamma 0 or less
    damaged,
};

struct CalibrationCurve {
    CalibrationKind kind = CalibrationKind::none;
    // A table: `entries` per channel of `entry_bytes` (1 or 2) each,
    // big-endian, the channels back to back, inside the profile: three, or
    // one that all three follow (as ArgyllCMS loads it).
    const unsigned char* table = nullptr;
    unsigned entries = 0;
    unsigned entry_bytes = 0;
    unsigned channels = 3;
    // A formula, per channel.
    double gamma[3] = {};
    double minimum[3] = {};
    double maximum[3] = {};
};

struct ProfileFacts {
    CalibrationCurve calibration;
    // The profile's description ('desc', or the first record of 'mluc'),
    // as UTF-8; empty where it has none that can be read. A description
    // that cannot be read is no description: it never makes the profile
    // damaged, whose calibration is all that is loaded.
    char name[128] = "";
    // An 'MHC2' tag: Windows applies its matrix and curves beneath the
    // gamma ramp, where a ramp's reset does not reach.
    bool mhc2 = false;
};

// The length a profile says it has, in its first four bytes; 0 where
// fewer than four are there. A source that reads profiles up to a limit
// tells by it one cut there.
std::uint32_t declared_length(const unsigned char* bytes, std::size_t length);

// Reads what the program needs of the `length` bytes of a profile, which
// must stay valid while the calibration is used.
ProfileFacts read_profile(const unsigned char* bytes, std::size_t length);
