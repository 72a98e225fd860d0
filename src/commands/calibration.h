#pragma once

// What a monitor's profile asks of its ramp: its calibration curve at the
// ramp's size, or the identity where it has none; and how a ramp read back
// stands against it.

#include <cstddef>
#include <cstdint>

#include "display.h"
#include "ramp_check.h"

struct MonitorCalibration {
    bool has_profile = false;
    bool damaged = false;
    // Why the profile cannot be read, in the system's words; else null.
    const char* unreadable = nullptr;
    bool calibrated = false;  // its profile has a calibration curve, near the identity or not
    // The profile as people know it: the system's name for it, else its
    // description, else where it comes from; empty without a profile.
    // Room for any file's name (255 UTF-16 units, up to three bytes each).
    char name[800] = "";
};

MonitorCalibration calibration_of(const MonitorProfile& profile);

// The ramp a monitor with `profile` is to hold, at `size` entries a
// channel: its calibration, or the identity a reset loads where it has
// none; false when the profile is damaged or cannot be read. A
// RampForProfile.
bool calibrated_ramp(const MonitorProfile& profile, std::uint16_t* channels, std::size_t size, void* context);

// A monitor's ramp against what it should hold: the identity, or where
// its profile has a calibration that is not near the identity, that too.
struct Judgement {
    RampVerdict verdict;  // against the identity
    RampVerdict against_curve = {};  // against the calibration, where `has_curve`
    MonitorCalibration calibration;
    bool has_curve = false;  // a calibration not near the identity
    bool holds_calibration = false;
    bool against_calibration = false;
    // For the document: "loaded", "not loaded", "none", "damaged", "unreadable".
    const char* calibration_state = "none";
};

// Whether the monitor looks as it should: the identity or near it, or its
// calibration.
bool looks_right(const Judgement& judged);

// Sets the monitor's ramp against its profile's calibration, once
// `judged.verdict` holds the verdict against `identity`; false when there
// is no memory for it.
bool judge_calibration(const MonitorRamp& monitor, const std::uint16_t* identity, Judgement& judged);

// The verdict in words, against what the monitor should hold.
void describe_judgement(const Judgement& judged, char* out, std::size_t room);

// What a check's line says of the profile, after the verdict.
void describe_profile(const MonitorRamp& monitor, const Judgement& judged, char* line, std::size_t room);
