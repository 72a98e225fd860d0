#pragma once

// What else colours every screen where the system keeps it (Night light,
// the colour filters, whether calibrations are loaded), as the check says
// it: a state, what it is, and how to undo it.

#include <cstddef>

#include "display.h"

struct ColourLayer {
    const char* title;  // "Night light"
    const char* state;  // "on", "on by its schedule", "scheduled, off now", "off", "cannot be told"
    char detail[96];    // "2790 K, 01:15 to 00:00"; empty where there is nothing to add
    const char* undo;   // null where there is nothing to undo
    bool said;          // whether the check gives it a line: it is not as it should be
    bool colours;       // it colours the screen now, and a reset does not change it
};

struct ColourLayers {
    ColourLayer night_light, colour_filter, calibration_loading;
    bool calibration_asked;  // else calibration_loading is not told
};

// `calibration_asked`: whether calibration loading was asked of the
// system (only where a monitor's profile has a calibration).
void read_colour_layers(const ColourSettings& settings, bool calibration_asked, ColourLayers& layers);

// "Night light: on by its schedule (2790 K, 01:15 to 00:00): switch it off ..."
void describe_layer(const ColourLayer& layer, char* line, std::size_t room);

// " (2790 K, 01:15 to 00:00)", the layer's detail as its line gives it;
// nothing where it has none.
void append_layer_detail(const ColourLayer& layer, char* line, std::size_t room);
