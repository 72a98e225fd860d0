#include "program_layers.h"

#include <cstring>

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

void add_program_layers(const ProgramList& programs, bool compositor, LayerList& list)
{
    compositor = platform_has_desktops && compositor;
    for (int i = 0; i < programs.count; ++i) {
        const RunningProgram& program = programs.programs[i];
        // A program whose own socket told more is told once, by that.
        bool told = false;
        for (int l = 0; l < list.count; ++l)
            told = told || !std::strcmp(list.layers[l].name, program.name);
        if (told)
            continue;
        ColourLayer* layer = add_layer(list, LayerKind::program, program.name);
        if (!layer)
            return;
        layer->process_id = program.process_id;
        layer->state = LayerState::running;
        layer->said = layer->colours = true;
        append_text(layer->detail, sizeof layer->detail,
                    compositor ? "it may hold the compositor's gamma control"
                               : "it keeps setting the gamma ramp, so a reset will not last");
#ifdef _WIN32
        append_text(layer->undo, sizeof layer->undo, "quit it, or end it in Task Manager");
#else
        append_text(layer->undo, sizeof layer->undo, "stop it (kill ");
        append_number(layer->undo, sizeof layer->undo, program.process_id);
        append_text(layer->undo, sizeof layer->undo, compositor ? "); the compositor then restores the colours" : ")");
#endif
    }
}
