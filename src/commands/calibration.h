#pragma once

// What a monitor's profile asks of its ramp: its calibration curve at the
// ramp's size, or the identity where it has none.

#include <cstddef>
#include <cstdint>

#include "display.h"
#include "icc_profile.h"

struct MonitorCalibration {
    CalibrationKind kind = CalibrationKind::none;  // none also where there is no profile
    bool has_profile = false;
    // The profile as people know it: the system's name for it, else its
    // description, else where it comes from; empty without a profile.
    char name[160] = "";
};

MonitorCalibration calibration_of(const MonitorProfile& profile);

// The ramp a monitor with `profile` is to hold, at `size` entries a
// channel: its calibration, or the identity a reset loads where it has
// none; false when the profile is damaged. A RampForProfile.
bool calibrated_ramp(const MonitorProfile& profile, std::uint16_t* channels, std::size_t size, void* context);
