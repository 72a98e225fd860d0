#pragma once

// A display layer for tests of the command: it records every call, in order,
// into one log that the command's standard output is also written to, so a
// test sees where each message stands relative to each platform call.

#include <cstdio>
#include <string>

#include "gamma_ramp.h"

struct RecordingDisplay {
    bool has_screen = true;     // whether GetDC gives a context
    bool takes_ramp = true;     // what SetDeviceGammaRamp answers
    std::string log;            // calls as "[GetDC]", output as its text
    GammaRamp received{};       // the table SetDeviceGammaRamp was handed
    // The context it was handed; not null before it is called, so that a
    // null here shows a null was passed.
    const void* received_dc = reinterpret_cast<const void*>(1);
};

// The display the functions of display.h act on during a test.
extern RecordingDisplay recording;

// A stream whose every write is appended to recording.log at once.
std::FILE* open_log_stream();
