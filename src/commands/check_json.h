#pragma once

// The check's document for scripts (--check --json): one JSON object, ASCII
// only, every other character written as a \u escape, so that no code page
// can spoil it, whatever bytes its texts hold. Keys are only ever added;
// "version" grows when one changes its meaning (2: every number of a
// monitor measures its ramp against the identity; 3: status 3, the ramps
// are neutral but something else colours the screen; 4: "layers" is one
// list of records, each kind alike).

#include <cstddef>
#include <cstdio>

#include "calibration.h"
#include "colour_layer.h"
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

// The document's start, and its end with the status, the CRTCs that drive
// nothing (`unused` < 0: none are known, as on Windows), the error (null
// when there is none) and every layer found beside the ramps.
void write_json_start(std::FILE* out);
void write_json_end(std::FILE* out, int status, int unused, bool unused_all_neutral, const char* error,
                    const LayerList& layers);
