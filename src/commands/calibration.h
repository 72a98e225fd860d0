#pragma once

// What a target's profile asks of its ramp, read once: its calibration
// curve at the ramp's size, or the identity where it has none; and how a
// ramp read back stands against it.

#include <cstddef>
#include <cstdint>

#include "display.h"
#include "icc_profile.h"
#include "ramp_check.h"

// Where a target stands with its profile's calibration. A profile with a
// curve is not loaded until a ramp read back is found to hold it.
enum class CalibrationState { none, not_loaded, loaded, damaged, unreadable };

struct Calibration {
    bool has_profile = false;
    CalibrationState state = CalibrationState::none;
    CalibrationCurve curve;  // of the profile's bytes, which must outlive it
    // Why the profile cannot be read, in the system's words; else null.
    const char* unreadable = nullptr;
    // The profile as people know it: the system's name for it, else its
    // description, else where it comes from; empty without a profile.
    // Room for any file's name (255 UTF-16 units, up to three bytes each).
    char name[800] = "";
    bool mhc2 = false;  // it has an 'MHC2' tag, which Windows applies beneath the ramp
};

Calibration calibration_of(const MonitorProfile& profile);

// The table a reset to the calibration loads into a target of `size`
// entries a channel: its curve, or `identity` (at that size) where the
// profile has none; false when the profile is damaged or cannot be read,
// and the target is then left as it is.
bool make_calibrated_table(const Calibration& calibration, const std::uint16_t* identity, std::uint16_t* channels,
                           std::size_t size);

// A target's ramp against what it should hold: the identity, or where its
// profile's curve is not near the identity, that too.
struct Judgement {
    RampVerdict verdict;             // against the identity
    RampVerdict against_curve = {};  // against the curve, where `curve_differs`
    Calibration calibration;
    bool curve_differs = false;  // the profile's curve is not near the identity
};

inline bool holds_calibration(const Judgement& judged)
{
    return judged.curve_differs && judged.calibration.state == CalibrationState::loaded;
}

// Whether the ramp is judged against the calibration rather than the
// identity: it holds neither, and the calibration is what it should hold.
inline bool judged_against_calibration(const Judgement& judged)
{
    return judged.curve_differs && judged.calibration.state == CalibrationState::not_loaded &&
           !looks_neutral(judged.verdict);
}

// Whether the target looks as it should: the identity or near it, or its
// calibration.
bool looks_right(const Judgement& judged);

// Judges the target's ramp against its calibration, once `judged.verdict`
// holds the verdict against `identity`; false when there is no memory.
bool judge_calibration(const GammaTarget& target, const std::uint16_t* identity, Judgement& judged);

// Judges the target's ramp against `identity` (at its size), then against
// `judged.calibration`, which the caller has set; false when there is no
// memory.
bool judge_target(const GammaTarget& target, const std::uint16_t* identity, Judgement& judged);

// The verdict in words, against what the target should hold.
void describe_judgement(const Judgement& judged, char* out, std::size_t room);

// What a check's line says of the profile, after the verdict.
void describe_profile(const GammaTarget& target, const Judgement& judged, char* line, std::size_t room);
