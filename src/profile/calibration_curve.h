#pragma once

// A profile's calibration at the size of a monitor's ramp.

#include <cstddef>
#include <cstdint>

#include "icc_profile.h"

// Writes the calibration at `size` entries a channel (1 or more), three
// channels back to back: a table by linear interpolation between its
// entries, a formula evaluated at each entry. Only for a table or a
// formula.
void evaluate_calibration(const CalibrationCurve& calibration, std::uint16_t* channels, std::size_t size);
