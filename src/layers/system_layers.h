#pragma once

// What Windows keeps apart from the ramps (Night light, the colour
// filters, whether calibrations are loaded), as layers of the check.

#include "colour_layer.h"
#include "display.h"

// Adds the three, as `settings` tell them (calibration loading only where
// `calibration_asked`: a monitor's profile has a calibration). Nothing on
// a platform that keeps none of them.
void add_system_layers(const ColourSettings& settings, bool calibration_asked, LayerList& list);
