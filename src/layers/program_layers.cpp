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

namespace {

// Whether the program toggles its tint on SIGUSR1: redshift and gammastep
// in their continuous mode only. A one-shot run (-O, -o, -x, -p) and the
// redshift-gtk and gammastep-indicator wrappers have no handler for it,
// and it ends them.
bool toggles_on_signal(const RunningProgram& program)
{
    if (!platform_has_desktops || !program.arguments ||
        (std::strcmp(program.name, "redshift") && std::strcmp(program.name, "gammastep")))
        return false;
    // Short options, alone or together ("-vO"), before a value.
    for (const char* at = program.arguments; (at = std::strstr(at, " -")) != nullptr;) {
        at += 2;
        for (; *at >= 'A' && *at <= 'z' && *at != ' '; ++at)
            if (std::strchr("Ooxp", *at))
                return false;
    }
    return true;
}

}  // namespace

void add_program_layers(const ProgramList& programs, bool compositor, bool ramps_off, LayerList& list)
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
        layer->said = true;
        // Its tint can be told only from the ramps it sets: off where they
        // are as they should be.
        const bool tint_off = !compositor && !ramps_off;
        layer->colours = !tint_off;
        const bool toggles = toggles_on_signal(program);
        append_text(layer->detail, sizeof layer->detail,
                    compositor ? "it may hold the compositor's gamma control"
                    : tint_off ? "the ramps are neutral: its tint is off, by day or switched off"
                               : "it keeps setting the gamma ramp, so a reset will not last");
        // Under a compositor its tint cannot be told, and a toggle could
        // as well switch it on.
        if (toggles && !compositor && ramps_off)
            layer->way = SwitchWay::program_toggle;
        if (tint_off) {
            if (toggles) {
                append_text(layer->resume, sizeof layer->resume, "kill -USR1 ");
                append_number(layer->resume, sizeof layer->resume, program.process_id);
            }
            continue;
        }
#ifdef _WIN32
        append_text(layer->undo, sizeof layer->undo, "quit it, or end it in Task Manager");
#else
        append_text(layer->undo, sizeof layer->undo, "stop it (kill ");
        append_number(layer->undo, sizeof layer->undo, program.process_id);
        append_text(layer->undo, sizeof layer->undo, compositor ? "); the compositor then restores the colours" : ")");
        // Its own toggle, which --all uses only where the ramps show its
        // tint: under a compositor a toggle could as well switch it on.
        if (toggles && compositor) {
            append_text(layer->undo, sizeof layer->undo, ", or toggle its tint: kill -USR1 ");
            append_number(layer->undo, sizeof layer->undo, program.process_id);
        }
#endif
    }
}

void add_keep_layer(const RunningKeep& keep, LayerList& list)
{
    if (!keep.process_id)
        return;
    ColourLayer* layer = add_layer(list, LayerKind::program, "gamma-reset --keep");
    if (!layer)
        return;
    layer->process_id = keep.process_id;
    layer->state = LayerState::running;
    layer->said = true;
    append_text(layer->detail, sizeof layer->detail,
                keep.calibration ? "it keeps each monitor's calibration, and puts back any other ramp"
                                 : "it keeps the identity, and puts back any other ramp");
#ifdef _WIN32
    append_text(layer->undo, sizeof layer->undo, "to load another ramp, end it in Task Manager");
#else
    append_text(layer->undo, sizeof layer->undo, "to load another ramp, stop it (kill ");
    append_number(layer->undo, sizeof layer->undo, keep.process_id);
    append_text(layer->undo, sizeof layer->undo, ", or kill -USR1 to pause it)");
#endif
}
