#pragma once

// What a platform offers the commands, as data both ways: the opened
// display, the gamma targets it would act on (a CRTC, or a display's
// device context), and the tables loaded into them. A target may drive a
// monitor, the picture a person sees. The commands decide everything
// else: which table each target gets, how it is judged, what is said.

#include <cstddef>
#include <cstdint>

// The opened display: an X connection, or Windows' screen context; what
// it holds is the platform's business.
struct Display;

// How a display call failed, for the commands to word.
enum class FailureKind {
    none,
    no_display,    // `words`: why the display could not be opened
    unknown_name,  // `what`: the chosen name; `words`: what it is ("is off"),
                   // or null with `known`, the monitors there are
    no_ramp,       // `words`: which have none
    refused,       // `what` refused the ramp; `words`: the system's own, or null
    refused_read,  // `what` took the ramp but refused to read it back
    not_kept,      // `what` took the ramp but holds another, after every try
    other,         // `words`: a lost connection, a malformed reply, no memory
    compositor,    // `words`: why gamma belongs to a Wayland compositor here
                   // (no X display, or Xwayland's); what colours the screen
                   // is then asked of the desktop
};

struct Failure {
    FailureKind kind = FailureKind::none;
    const char* what = nullptr;
    const char* words = nullptr;
    const char* known = nullptr;
    // Of the targets sent a ramp, how many more failed alike and how many
    // took it, where the platform counts them.
    int others_failed = 0;
    int others_took = 0;
};

// Out of memory, as every layer fails for it: one object, kept whole (built
// in place, each would take a writable copy of its own in the Windows exe).
inline constexpr Failure out_of_memory{FailureKind::other, nullptr, "out of memory"};

// The words a platform's lines use: for what refuses a ramp ("the X
// server"), a target ("CRTC") and a monitor ("monitor"); on Windows a
// target and a monitor are both a "display".
struct DisplayWords {
    const char* system;
    const char* target;
    const char* monitor;
};
extern const DisplayWords display_words;

// Opens the display; a failure of kind no_display when there is none to
// reach, or compositor on a Wayland session without an X display.
// `failure_line_start` is how the caller's failure line begins
// ("gamma-reset: could not ...: ") and `failure_status` the status it
// ends with: should the system never return, a platform that promises a
// deadline writes that line with its reason itself and ends the process
// so. Null, with the failure, when there is no display to reach.
Display* open_display(const char* failure_line_start, int failure_status, Failure& failure);
void close_display(Display* display);

// A target that refuses a ramp, or takes it and holds another one, is
// sent it again, up to this many tries in all: some drivers refuse the
// first set and take the same ramp on the next, and gamma tools settled on
// ten tries, with no wait between them.
constexpr int load_attempts = 10;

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

// A monitor's ICC profile as the system holds it: its bytes (null where
// the target has none), the name the system gives it (a file's, on
// Windows; else null) and where it comes from, in words ("the root
// window's _ICC_PROFILE_1", the file's path; null without a profile).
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

// What the commands ask to act on.
struct TargetRequest {
    // The monitors chosen, by the names people know them by; none: every
    // target. A name that is no monitor's fails the list.
    const char* const* names = nullptr;
    int name_count = 0;
    bool ramps = false;     // each target's ramp as it is now (a check)
    bool profiles = false;  // each target's profile (a check, a calibration)
    // Each target's ramp as it is before a load, for a reset to tell
    // whether any was off: read in the round trips a reset makes anyway,
    // and a ramp that cannot be read is none (nothing fails for it).
    bool ramps_before = false;
};

// One gamma target, as listed. Its texts are UTF-8 without control
// characters, valid until the display is closed.
struct GammaTarget {
    // As people know it: "DP-1 (CRTC 0x3f)", "CRTC 0x45 (off)",
    // "\\.\DISPLAY1 (Generic PnP Monitor)"; a plain reset asks no names,
    // and then a CRTC is "CRTC 0x3f".
    const char* name = "";
    // The monitor's own name: "DP-1", "\\.\DISPLAY2".
    const char* monitor = "";
    // The monitor as the system describes it, where a check asked and the
    // system has such words ("Generic PnP Monitor", on Windows); else null.
    const char* description = nullptr;
    int screen = -1;    // the X screen, where there are such
    unsigned crtc = 0;  // the CRTC, where there are such
    std::size_t size = 0;  // entries a channel; 0: no gamma ramp
    // A CRTC that drives no output still has a ramp, which a reset loads
    // too, but it shows no picture. Told where names were asked.
    bool drives_monitor = true;
    // Its ramp as it is, where asked: three channels of `size` entries back
    // to back; null where it could not be read, and `unreadable` says why.
    const std::uint16_t* ramp = nullptr;
    const char* unreadable = nullptr;
    ColourMode colour = ColourMode::unknown;
    MonitorProfile profile = {};  // where asked
    // What its outputs set past the ramp, where the driver has it and a
    // check asked: RandR's "Broadcast RGB" where it is another value than
    // Automatic or Full ("Limited 16:235", which washes colours out), and
    // whether a colour matrix (CTM) other than the identity is set.
    const char* broadcast_rgb = nullptr;
    bool colour_matrix = false;
};

// Whether the platform's targets are CRTCs: with ramps of any size, some
// driving no monitor. On Windows every target is a display, whose ramp
// (where it has one) is always GammaRamp::size entries a channel.
#ifdef _WIN32
constexpr bool platform_has_crtcs = false;
#else
constexpr bool platform_has_crtcs = true;
#endif

struct TargetList {
    const GammaTarget* targets = nullptr;
    int count = 0;
    Failure failure;  // none when listed
};

// Lists what a reset would act on, changing nothing, asking the system
// only for what `request` needs; once for each opened display. A platform
// that promises a deadline stops it when the list fails or reads the
// ramps (a check asks nothing more), and after a load: the clock must not
// interrupt a line being written.
TargetList list_targets(Display* display, const TargetRequest& request);

// What a target did with its table.
enum class LoadOutcome { left, took, failed };

struct LoadResult {
    const LoadOutcome* outcomes = nullptr;  // one for each listed target
    Failure failure;  // the first that did not take its table; none when all did
};

// Loads `tables[i]`, three channels of targets[i].size entries, into each
// target i of the list, reads each back and tries again within
// load_attempts; a null table leaves its target as it is.
LoadResult load_tables(Display* display, const TargetList& list, const std::uint16_t* const* tables);

// A program found running that sets gamma ramps again, by its
// executable's name, with the arguments it was started with after its
// name, each after one space (" -l 55:12"; "" without any), where the
// system tells them: null on Windows.
struct RunningProgram {
    const char* name;
    unsigned long process_id;
    const char* arguments;
};

struct ProgramList {
    const RunningProgram* programs = nullptr;
    int count = 0;
};

// The programs running as this user whose executable is one of `names`
// ("redshift", "flux.exe"; on Windows in any letter case) that can colour
// this screen: on Windows, those of this session; on Linux, as a
// program's environment tells, an X client of this X server, or where the
// compositor owns gamma (`compositor`), a Wayland client of this
// compositor's socket. Changes nothing; the list stays valid until the
// next call.
ProgramList find_programs(const char* const* names, int count, bool compositor);

// The programs whose tint gamma-reset --all toggled off, remembered for
// the session (on Linux, in XDG_RUNTIME_DIR): those still running that
// find_programs would find among `names`, for a check over neutral ramps
// to say how to resume them without looking through every process. Where
// the platform has such desktops (platform_has_desktops) only.
void remember_switched_off(const unsigned long* process_ids, int count);
ProgramList find_switched_off_programs(const char* const* names, int count);

// What else colours every screen, where the system keeps it apart from
// the ramps: on Windows, Night light, the colour filters and whether the
// system loads calibrations. A check reads it, after the targets; a reset
// never does.
struct ColourSettings {
    bool kept = false;  // false where the platform has none of these (X11)
    // Night light's two registry blobs as they are, its state and its
    // settings: null where there is none (never switched on, never
    // scheduled); a length of 0 where one could not be read.
    const unsigned char* night_light_state = nullptr;
    std::size_t night_light_state_length = 0;
    const unsigned char* night_light_settings = nullptr;
    std::size_t night_light_settings_length = 0;
    int local_minutes = 0;  // the local time, in minutes after midnight
    // The colour filters' registry values: -1 where one is not there.
    int filter_active = -1;
    int filter_type = -1;
    int filter_hotkey = -1;
    // Whether the system loads monitors' calibrations: 1 or 0, -1 where it
    // cannot be told or was not asked.
    int loads_calibrations = -1;
};

// None of them read: one object, copied where needed (built in place,
// each would take a writable copy of its own in the Windows exe).
inline constexpr ColourSettings no_colour_settings;

// Reads them, changing nothing; `calibration_loading`: whether to ask if
// calibrations are loaded too. Valid until the display is closed.
ColourSettings read_colour_settings(bool calibration_loading);

// What a desktop on Linux keeps of the colours itself: its own night light,
// as it tells it on the session bus (GNOME's Night Light, KDE's Night
// Color in Plasma 5 and Night Light in Plasma 6), and hyprsunset, where
// Hyprland's session has its socket. Nothing here asks for gamma control
// or changes a setting.
enum class Desktop { none, gnome, plasma5, plasma6 };

struct DesktopColours {
    // Why the session bus could not be asked ("there is no session bus");
    // null where it was. `no_bus`: there is none at all, so no desktop
    // that keeps a night light there runs.
    const char* unasked = nullptr;
    bool no_bus = false;
    Desktop desktop = Desktop::none;  // whose night light answered
    // Why its answer cannot be read as its owner defines it ("its
    // Temperature, 1 K, is out of range"); then nothing of it is told.
    const char* fault = nullptr;
    int active = -1;                  // 1: it colours the screen now; 0: not; -1: not told
    int kelvin = 0;                   // its temperature now; 0: not told
    int off_until_tomorrow = -1;      // GNOME's: switched off for the rest of the day
    // Whether its switch is on (GNOME's setting, KWin's own word), the
    // temperature it is on its way to (GNOME's setting, KWin's word; 0: not
    // told), and KDE's, as KWin tells them (-1: not told): whether a
    // program suspends it, and whether its schedule is in the day.
    int enabled = -1;
    int inhibited = -1;
    int daylight = -1;
    int target_kelvin = 0;
    // hyprsunset's socket, null where none answers, and what it answered:
    // its temperature (0: not told) and gamma in percent (-1: not told),
    // or why they cannot be told ("its socket did not answer in time").
    const char* hyprsunset = nullptr;
    int hyprsunset_kelvin = 0;
    int hyprsunset_gamma = -1;
    const char* hyprsunset_fault = nullptr;
};

// Whether this platform has such desktops: else read_desktop_colours is
// not there to call.
#ifdef _WIN32
constexpr bool platform_has_desktops = false;
#else
constexpr bool platform_has_desktops = true;
#endif

// Reads them, within the run's deadline: a check where the compositor owns
// gamma or a ramp is not neutral, a reset where the compositor owns gamma
// or, once it took, a ramp was off before it. Valid until the next call.
DesktopColours read_desktop_colours();

// What a desktop keeps of the colours, switched off for now through its
// owner's own way, for gamma-reset --all, where the platform has such
// desktops (platform_has_desktops); each waits within the run's
// time and returns null once its owner took the request, else why not
// ("org.kde.kglobalaccel is not on the session bus"). None changes a
// setting the user made, ends a process, or asks for gamma control.
// GNOME's Night Light, for the rest of the day: gsd-color's own
// DisabledUntilTomorrow, which it clears when its schedule next ends.
const char* switch_off_gnome_night_light();
// KDE's night light: KWin's global shortcut "Toggle Night Color", which
// flips its suspension, taken after the call returns.
const char* toggle_kde_night_light();
// hyprsunset: its identity, at gamma 100 %, until its next profile.
const char* set_hyprsunset_identity();
// A program's own toggle, SIGUSR1, for redshift and gammastep running in
// their continuous mode, which fade their tint out or in on it.
const char* toggle_program(unsigned long process_id);

// Gives every wait from now on the run's whole time again (run_seconds on
// Linux): each step of gamma-reset --all asks its owners anew.
void restart_run_time();


// gamma-reset --keep: the opened display watched for what asks its
// tables back, between read-backs of its ramps.
enum class KeepEvent {
    time,      // the wait ended with nothing: time to read the ramps back
    monitors,  // a monitor was plugged, switched on or off, or given a new mode
    resume,    // the machine woke from sleep, or the session was unlocked
    pause,     // asked to pause, or to go on after a pause (SIGUSR1)
    stop,      // asked to end (SIGTERM, SIGINT, SIGHUP; Ctrl+C, WM_CLOSE, WM_ENDSESSION)
    gone,      // the display's connection is lost
};

// Claims the display that would be opened for this --keep (keeping the
// calibrations or not): 0 where it is this process's now, else the process
// id of the --keep that holds it.
unsigned long claim_keep(bool calibration);

// Whether a program in full screen holds the display (Windows: a
// Direct3D one, as the shell tells it), which --keep steps aside for.
bool full_screen_program_runs();

// Starts the watch: the platform's events, and the requests to pause and
// to end. Null where it started, else why not.
const char* start_keeping(Display* display);

// Waits up to `milliseconds` for the next event.
KeepEvent wait_for_keep_event(Display* display, int milliseconds);

// A clock that only goes forward, in milliseconds, for --keep's reading
// back and its minute of strikes.
unsigned long long monotonic_milliseconds();

// The --keep that holds this display, for a check to name: its process
// id (0 where none runs) and whether it keeps the calibrations.
struct RunningKeep {
    unsigned long process_id = 0;
    bool calibration = false;
};
RunningKeep find_running_keep();
