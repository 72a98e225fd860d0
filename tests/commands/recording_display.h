#pragma once

// A platform for tests of the commands: a list of targets that a test
// fills in, honoured as a platform honours a request (the names chosen, the
// ramps and profiles asked for), and loads that each target takes, refuses
// or holds another ramp after. It writes a mark for every call into the
// stream the command's standard output goes to, so a test sees where each
// message stands relative to each display call. Its words are X11's.

#include <cstdio>

#include <cstdint>
#include <string>
#include <vector>

#include "command_line.h"
#include "display.h"
#include "gamma_ramp.h"

// What a target does with a table it is sent.
enum class Take { keeps, refuses, holds_another };

struct RecordingDisplay {
    bool has_display = true;  // whether open_display gives one
    // Without a display: whether this is a Wayland session, where the
    // compositor owns gamma.
    bool compositor = false;
    std::vector<GammaTarget> targets;
    std::vector<Take> takes;  // by target; a target past its end keeps it
    std::FILE* log = nullptr;  // where calls are marked, as "[open]"
    // What open_display was told to end with, should the system hang.
    std::string failure_line_start;
    int failure_status = -1;
    TargetRequest request;  // the last list's
    // The table each listed target was sent, empty for one left as it is.
    std::vector<std::vector<std::uint16_t>> received;
    int loads = 0;
    // Whether a table taken is the ramp a later list reads (a run that
    // lists again after its load: --all), until the next load.
    bool loads_hold = false;
    // What is running that find_programs may find, by name, and which of
    // them --all remembers it toggled off.
    std::vector<RunningProgram> programs;
    std::vector<unsigned long> switched_off;
    // The --keep that find_running_keep finds; none by default.
    RunningKeep running_keep;
    // What read_colour_settings gives, but for whether calibration
    // loading was asked: then it gives `loads_calibrations`.
    ColourSettings colour_settings;
    int loads_calibrations = -1;
    // What read_desktop_colours gives; once an owner took --all's request,
    // what it gives after (where `switched_colours` is set), or why an
    // owner refuses it (`switch_refusal`, for every owner).
    DesktopColours desktop_colours;
    bool switched_set = false;
    DesktopColours switched_colours;
    const char* switch_refusal = nullptr;
};

// The display the functions of display.h act on during a test.
extern RecordingDisplay recording;

// The marks a test expects, as this platform makes them: "[desktop]" only
// where there are desktops to ask, and "{programs}", the look at the
// programs --all toggled off in a check whose ramps are neutral, only
// where a program has a toggle to resume it by.
inline std::string platform_marks(std::string marks)
{
    const std::string desktop = "[desktop]", programs = "{programs}";
    for (std::size_t at; !platform_has_desktops && (at = marks.find(desktop)) != std::string::npos;)
        marks.erase(at, desktop.size());
    for (std::size_t at; (at = marks.find(programs)) != std::string::npos;)
        marks.replace(at, programs.size(), platform_has_desktops ? "[programs switched off]" : "");
    return marks;
}

// Whether the targets are X11's own: CRTCs, some driving no monitor, with
// ramps of another size than GammaRamp::size, or outputs whose profiles
// differ. A platform without CRTCs (Windows) has none of the kind, and its
// build leaves out what tells them.
inline bool has_crtcs(const std::vector<GammaTarget>& targets)
{
    for (const GammaTarget& target : targets)
        if (target.crtc || !target.drives_monitor || target.profile.outputs_differ ||
            (target.size && target.size != GammaRamp::size))
            return true;
    return false;
}

// The identity a reset loads, as a ramp to start tests' ramps from.
inline GammaRamp identity()
{
    GammaRamp ramp;
    build_linear_ramp(ramp);
    return ramp;
}

// The identity with no red at all: a ramp that is plainly not neutral.
inline GammaRamp without_red()
{
    GammaRamp ramp = identity();
    for (std::size_t j = 0; j < GammaRamp::size; ++j)
        ramp.red()[j] = 0;
    return ramp;
}

// What a stream the command wrote holds (at most 4 KiB), read back and
// closed.
std::string contents(std::FILE* file);

// A command line of the request, with the monitors chosen.
CommandLine command_line_of(Request request, const std::vector<const char*>& monitors = {});

// A run of a command on the recording display as the test set it up, its
// calls marked on standard output's own stream (but for a JSON document's):
// what it wrote, and its status.
struct CommandRun {
    std::string out;
    std::string err;
    int status;
};
CommandRun run_check(bool json, const std::vector<const char*>& monitors = {});
CommandRun run_reset(bool calibration, const std::vector<const char*>& monitors = {});
CommandRun run_all();
