#pragma once

// The display a reset or a check talks to, in the program's own words.
// Each platform has one file behind it: windows/display.cpp (the screen's
// device context and each display's own), x11/display.cpp (an X
// connection and RandR).

#include <cstddef>
#include <cstdint>

#include "gamma_ramp.h"

// The opened screen; what it holds is the platform's business.
struct Screen;

// Opens the whole screen, or gives null when there is no screen to reach
// (display_failure_reason() then says why). `failure_line_start` is how the
// caller's failure line begins ("gamma-reset: could not ...: ") and
// `failure_status` the status it ends with: should the system never
// return, a platform that promises a deadline writes that line with its
// reason itself and ends the process so.
Screen* open_screen(const char* failure_line_start, int failure_status);

// Loads `ramp` into every monitor of the screen and reads it back. Also
// called with a null screen, so that the platform can try what it still
// can and keep its own reason; true only when every monitor took the ramp.
bool load_ramp_on_every_monitor(Screen* screen, const GammaRamp& ramp);

// A monitor that refuses a ramp, or takes it and holds another one, is
// sent it again, up to this many tries in all: some drivers refuse the
// first set and take the same ramp on the next, and gamma tools settled on
// ten tries, with no wait between them.
constexpr int load_attempts = 10;

// A monitor's ICC profile as the system holds it, where it was asked for:
// its bytes (null where the monitor has none), the name the system gives
// it (a file's, on Windows; else null) and where it comes from, in words
// ("the root window's _ICC_PROFILE_1", the file's path), all valid as long
// as the bytes.
struct MonitorProfile {
    const unsigned char* bytes;
    std::size_t length;
    const char* name;
    const char* origin;
    // A CRTC that drives outputs whose profiles differ: the first output's.
    bool outputs_differ;
    // Why the profile the system names cannot be read ("The system cannot
    // find the file specified", too large), in the system's words where it
    // has some; then `bytes` is null. Null when it was read.
    const char* unreadable;
};

// Whether the next reads and loads also ask for each monitor's profile (a
// check, or a reset to the calibration); a plain reset reads none.
void ask_for_profiles(bool asked);

// The ramp a monitor with `profile` is to hold: `channels`, three channels
// of `size` entries back to back, filled in; false when the profile is
// damaged, and the monitor is then left as it is.
using RampForProfile = bool (*)(const MonitorProfile& profile, std::uint16_t* channels, std::size_t size,
                                void* context);

// Loads into every monitor the ramp that `ramp_for` gives for its profile,
// and reads it back, as load_ramp_on_every_monitor does the identity; a
// monitor whose profile is damaged fails the load, named with its
// profile's origin, once the others are loaded.
bool load_calibration_on_every_monitor(Screen* screen, RampForProfile ramp_for, void* context);

// How the system shows colours on a monitor, where it can be told: with
// HDR, or automatic colour management on an SDR screen, Windows maps
// colours itself and the ramp is not all a person sees.
enum class ColourMode { unknown, off, hdr, auto_colour };

// Whether the system maps the monitor's colours itself: then what its ramp
// holds is the system's business, for a reset's read-back and a check's
// status alike.
inline bool system_maps_colours(ColourMode colour)
{
    return colour == ColourMode::hdr || colour == ColourMode::auto_colour;
}

// One monitor's ramp as read back: `size` entries of each channel, three
// channels back to back. A monitor without a gamma ramp has size 0. A CRTC
// that drives no output still has a ramp, which a reset loads too, but it
// shows no picture.
struct MonitorRamp {
    const char* name;  // as people know it: UTF-8, no control characters
    std::size_t size;
    const std::uint16_t* channels;
    bool drives_nothing = false;
    const char* output = nullptr;  // the monitor's own name: "DP-1", "\\.\DISPLAY2"
    int screen = -1;               // the X screen, where there are such
    unsigned crtc = 0;             // the CRTC, where there are such
    // Why its ramp could not be read, though the others were; then
    // `channels` is null.
    const char* error = nullptr;
    ColourMode colour = ColourMode::unknown;
    MonitorProfile profile = {};
};
using MonitorReport = void (*)(const MonitorRamp& monitor, void* context);

// Reads the ramp of every monitor that a reset would load, changing
// nothing, and hands each to `report` in turn, also those that could not
// be read with why; false, before reporting any, when none could be read
// at all. Also called with a null screen.
bool read_ramp_of_every_monitor(Screen* screen, MonitorReport report, void* context);

void close_screen(Screen* screen);

// Chooses the monitors that the loads and reads act on, by the names
// people know them by (`names` must stay valid); with none chosen, every
// monitor. A name that matches no monitor fails the load or read before
// anything is sent, with a reason that lists the names there are.
void choose_monitors(const char* const* names, int count);

// Whether the last failure was a chosen name that matches no monitor.
bool failed_on_unknown_name();

// Why the last failed display call failed, in plain words (no line end).
// The text stays valid until the next display call.
const char* display_failure_reason();
