#pragma once

// A display layer for tests of the command: it writes a mark for every call
// into the stream the command's standard output goes to, so a test sees
// where each message stands relative to each display call.

#include <cstdio>

#include <cstdint>
#include <string>
#include <vector>

#include "display.h"
#include "gamma_ramp.h"

struct RecordingDisplay {
    bool has_screen = true;      // whether open_screen gives a screen
    bool takes_ramp = true;      // what load_ramp_on_every_monitor answers,
                                 // and whether ramps can be read
    std::vector<MonitorRamp> monitors;  // what a read reports
    std::FILE* log = nullptr;    // where calls are marked, as "[open]"
    // What open_screen was told to end with, should the system hang.
    std::string failure_line_start;
    int failure_status = -1;
    GammaRamp received{};        // the table the load was handed
    int loads = 0;
    bool loaded_without_screen = false;
    bool profiles_asked = false;
    // What a load to the calibration made of each monitor's profile: its
    // ramp, or nothing where the profile is damaged.
    std::vector<std::vector<std::uint16_t>> calibrated;
};

// The display the functions of display.h act on during a test.
extern RecordingDisplay recording;

// The identity a reset loads, as a ramp to start tests' ramps from.
inline GammaRamp identity()
{
    GammaRamp ramp;
    build_linear_ramp(ramp);
    return ramp;
}

// What a stream the command wrote holds (at most 4 KiB), read back and
// closed.
std::string contents(std::FILE* file);

// A check on the recording display as the test set it up, its calls marked
// on a log of their own: what it wrote, and its status.
struct CheckRun {
    std::string out;
    std::string err;
    int status;
};
CheckRun run_check(bool json);
