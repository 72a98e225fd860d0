#pragma once

// The check's document for scripts (--check --json): one JSON object, ASCII
// only, every other character written as a \u escape, so that no code page
// can spoil it, whatever bytes its texts hold. Keys are only ever added;
// "version" grows when one changes its meaning (2: every number of a
// monitor measures its ramp against the identity; 3: status 3, the ramps
// are neutral but something else colours the screen).

#include <cstddef>
#include <cstdio>

#include "calibration.h"
#include "colour_layers.h"
#include "desktop_layers.h"
#include "display.h"
#include "ramp_check.h"

// One target as the document gives it, under "monitors". `verdict` is
// null for a target without a ramp; `judgement`, its ramp against its
// profile, null for one that could not be read.
struct JsonMonitor {
    const GammaTarget* target;
    const RampVerdict* verdict;
    const Judgement* judgement = nullptr;
};

void write_json_monitor(std::FILE* out, const JsonMonitor& entry, bool first);

// What colours the screen beside the ramps, for the document's "layers":
// the programs that set the ramp again (null where they were not looked
// for: every ramp neutral), and the targets whose outputs' properties are
// told (null where the platform has none: Windows), the system's own
// layers (null where it keeps none: X11) and the desktop's (null where
// they were not asked: Windows, and X11 with every ramp neutral).
struct JsonLayers {
    const ProgramList* programs;
    const TargetList* targets;
    const ColourLayers* colour;
    const DesktopLayers* desktop = nullptr;
    bool compositor = false;  // the compositor owns gamma: programs hold it
};

// The document's start, and its end with the status, the CRTCs that drive
// nothing (`unused` < 0: none are known, as on Windows), the error (null
// when there is none) and the layers.
void write_json_start(std::FILE* out);
void write_json_end(std::FILE* out, int status, int unused, bool unused_all_neutral, const char* error,
                    const JsonLayers& layers);
