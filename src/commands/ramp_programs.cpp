#include "ramp_programs.h"

#include "text_append.h"

// Tools that set the ramp once and end (sct, redshift -O) are none of
// these; nor are desktop daemons that always run (GNOME's gsd-color,
// xiccd, clightd): a desktop's own setting is another matter.
#ifdef _WIN32
const char* const ramp_programs[] = {"flux.exe", "LightBulb.exe", "gammy.exe",    "CareUEyes.exe",
                                     "Iris.exe", "IrisMini.exe",  "redshift.exe", "gammastep.exe"};
#else
const char* const ramp_programs[] = {"redshift",            "redshift-gtk", "redshift-qt", "gammastep",
                                     "gammastep-indicator", "xflux",        "gammy"};
#endif
const int ramp_program_count = sizeof ramp_programs / sizeof ramp_programs[0];

void describe_program(const RunningProgram& program, char* out, std::size_t room, bool undo_only)
{
    out[0] = '\0';
    if (!undo_only) {
        append_text(out, room, program.name);
        append_text(out, room, " (process ");
        append_number(out, room, program.process_id);
        append_text(out, room, ") keeps setting the gamma ramp, so a reset will not last: ");
    }
#ifdef _WIN32
    append_text(out, room, "quit it, or end it in Task Manager");
#else
    append_text(out, room, "stop it (kill ");
    append_number(out, room, program.process_id);
    append_text(out, room, ")");
#endif
}
