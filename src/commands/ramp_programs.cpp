#include "ramp_programs.h"

#include "text_append.h"

// Tools that set the ramp once and end (sct, redshift -O) are none of
// these; nor are desktop daemons that always run (GNOME's gsd-color,
// xiccd, clightd): a desktop's own setting is another matter. On Linux the
// table holds the Wayland clients that keep a compositor's gamma control
// too (wlsunset, wl-gammarelay, sunsetr, hyprsunset), which run only where
// a compositor owns gamma, and gammastep, which is both.
#ifdef _WIN32
const char* const ramp_programs[] = {"flux.exe", "LightBulb.exe", "gammy.exe",    "CareUEyes.exe",
                                     "Iris.exe", "IrisMini.exe",  "redshift.exe", "gammastep.exe"};
#else
const char* const ramp_programs[] = {"redshift", "redshift-gtk",  "redshift-qt",      "gammastep", "gammastep-indicator",
                                     "xflux",    "gammy",         "wlsunset",         "sunsetr",   "wl-gammarelay",
                                     "wl-gammarelay-rs", "hyprsunset"};
#endif
const int ramp_program_count = sizeof ramp_programs / sizeof ramp_programs[0];

const char* program_detail(bool compositor)
{
    return platform_has_desktops && compositor ? "holds the compositor's gamma control" : "keeps setting the gamma ramp";
}

void describe_program(const RunningProgram& program, char* out, std::size_t room, bool undo_only, bool compositor)
{
    compositor = platform_has_desktops && compositor;
    out[0] = '\0';
    if (!undo_only) {
        append_text(out, room, program.name);
        append_text(out, room, " (process ");
        append_number(out, room, program.process_id);
        append_text(out, room, ") ");
        append_text(out, room, program_detail(compositor));
        append_text(out, room, compositor ? ": " : ", so a reset will not last: ");
    }
#ifdef _WIN32
    append_text(out, room, "quit it, or end it in Task Manager");
#else
    append_text(out, room, "stop it (kill ");
    append_number(out, room, program.process_id);
    append_text(out, room, compositor ? "); the compositor then restores the colours" : ")");
#endif
}
