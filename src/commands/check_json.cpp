#include "check_json.h"

#include "json_text.h"
#include "output_colours_words.h"
#include "ramp_programs.h"
#include "text_append.h"

namespace {

void write_number(std::FILE* out, unsigned long number)
{
    char text[24] = "";
    append_number(text, sizeof text, number);
    std::fputs(text, out);
}

const char* state_name(const JsonMonitor& entry)
{
    if (entry.target->unreadable)
        return "unreadable";
    if (!entry.verdict)
        return "no ramp";
    if (entry.judgement && holds_calibration(*entry.judgement))
        return "calibration";
    switch (entry.verdict->state) {
    case RampState::identity: return "exact";
    case RampState::near_identity: return "near";
    case RampState::other: break;
    }
    return "not";
}

void write_triple(std::FILE* out, const unsigned (&values)[3], bool hundredths)
{
    char text[48] = "[";
    for (int c = 0; c < 3; ++c) {
        append_text(text, sizeof text, c ? ", " : "");
        if (hundredths)
            append_hundredths(text, sizeof text, values[c]);
        else
            append_number(text, sizeof text, values[c]);
    }
    append_text(text, sizeof text, "]");
    std::fputs(text, out);
}

const char* calibration_state_name(CalibrationState state)
{
    switch (state) {
    case CalibrationState::none: return "none";
    case CalibrationState::not_loaded: return "not loaded";
    case CalibrationState::loaded: return "loaded";
    case CalibrationState::damaged: return "damaged";
    case CalibrationState::unreadable: break;
    }
    return "unreadable";
}

// A target's "profile": null where it has none, else its name, the state
// of its calibration and, where it has one, how far the ramp is from it.
void write_json_profile(std::FILE* out, const Judgement* judged)
{
    if (!judged || !judged->calibration.has_profile) {
        std::fputs("null", out);
        return;
    }
    open_json_object(out, "name");
    write_json_string_or_null(out, judged->calibration.name[0] ? judged->calibration.name : nullptr);
    write_json_key(out, "calibration");
    write_json_string(out, calibration_state_name(judged->calibration.state));
    // How far the ramp is from the calibration, beside the numbers that
    // measure it against the identity.
    if (judged->curve_differs) {
        write_json_key(out, "largest_difference");
        write_number(out, judged->against_curve.largest_difference);
    }
    std::fputs("}", out);
}

// A layer of the system's: null where it has none of the kind, or it was
// not asked. The desktop's night light says whose it is first (`desktop`,
// "GNOME").
void write_json_layer(std::FILE* out, const ColourLayer* layer, const char* const* desktop = nullptr)
{
    if (!layer) {
        std::fputs("null", out);
        return;
    }
    if (desktop) {
        open_json_object(out, "desktop");
        write_json_string_or_null(out, *desktop);
        write_json_key(out, "state");
    } else {
        open_json_object(out, "state");
    }
    write_json_string(out, layer->state);
    write_json_key(out, "detail");
    write_json_string_or_null(out, layer->detail[0] ? layer->detail : nullptr);
    write_json_key(out, "undo");
    write_json_string_or_null(out, layer->undo);
    std::fputs("}", out);
}

}  // namespace

void write_json_start(std::FILE* out)
{
    std::fputs("{\"version\": 3, \"monitors\": [", out);
}

void write_json_monitor(std::FILE* out, const JsonMonitor& entry, bool first)
{
    const GammaTarget& target = *entry.target;
    std::fputs(first ? "\n  {\"name\": " : ",\n  {\"name\": ", out);
    write_json_string(out, *target.monitor ? target.monitor : target.name);
    write_json_key(out, "screen");
    if (target.screen >= 0)
        write_number(out, static_cast<unsigned long>(target.screen));
    else
        std::fputs("null", out);
    write_json_key(out, "crtc");
    if (platform_has_crtcs && target.crtc) {
        char crtc[16] = "\"";
        append_hex(crtc, sizeof crtc, target.crtc);
        append_text(crtc, sizeof crtc, "\"");
        std::fputs(crtc, out);
    } else {
        std::fputs("null", out);
    }
    write_json_key(out, "size");
    write_number(out, target.size);
    write_json_key(out, "state");
    write_json_string(out, state_name(entry));
    write_json_key(out, "largest_difference");
    const RampVerdict* verdict = entry.verdict;
    if (verdict)
        write_number(out, verdict->largest_difference);
    else
        std::fputs("null", out);
    write_json_key(out, "brightness");
    if (verdict)
        write_triple(out, verdict->top_percent, false);
    else
        std::fputs("null", out);
    write_json_key(out, "gamma");
    const bool gamma = verdict && verdict->gamma_hundredths[0] && verdict->gamma_hundredths[1] &&
                       verdict->gamma_hundredths[2];
    if (gamma)
        write_triple(out, verdict->gamma_hundredths, true);
    else
        std::fputs("null", out);
    write_json_key(out, "error");
    write_json_string_or_null(out, target.unreadable);
    // Whether the system maps the monitor's colours itself: null where it
    // cannot be told.
    write_json_key(out, "hdr");
    write_json_string_or_null(out, target.colour == ColourMode::hdr           ? "on"
                                   : target.colour == ColourMode::auto_colour ? "auto colour"
                                   : target.colour == ColourMode::off         ? "off"
                                                                               : nullptr);
    write_json_key(out, "profile");
    write_json_profile(out, entry.judgement);
    std::fputs("}", out);
}

void write_json_end(std::FILE* out, int status, int unused, bool unused_all_neutral, const char* error,
                    const JsonLayers& layers)
{
    const ProgramList* programs = layers.programs;
    std::fputs("],\n \"status\": ", out);
    write_number(out, static_cast<unsigned long>(status));
    write_json_key(out, "unused_crtcs");
    if (platform_has_crtcs && unused >= 0) {
        open_json_object(out, "count");
        write_number(out, static_cast<unsigned long>(unused));
        std::fputs(unused_all_neutral ? ", \"all_neutral\": true}" : ", \"all_neutral\": false}", out);
    } else {
        std::fputs("null", out);
    }
    write_json_key(out, "error");
    write_json_string_or_null(out, error);
    const ColourLayers* colour = layers.colour;
    std::fputs(", \"layers\": {\"night_light\": ", out);
    write_json_layer(out, colour ? &colour->night_light : nullptr);
    write_json_key(out, "colour_filter");
    write_json_layer(out, colour ? &colour->colour_filter : nullptr);
    write_json_key(out, "calibration_loading");
    write_json_layer(out, colour && colour->calibration_asked ? &colour->calibration_loading : nullptr);
    write_json_key(out, "output_properties");
    write_output_colours_json(out, layers.targets);
    write_json_key(out, "programs");
    if (programs) {
        std::fputs("[", out);
        for (int i = 0; i < programs->count; ++i) {
            const RunningProgram& program = programs->programs[i];
            std::fputs(i ? ", {\"name\": " : "{\"name\": ", out);
            write_json_string(out, program.name);
            write_json_key(out, "process_id");
            write_number(out, program.process_id);
            std::fputs(", \"state\": \"running\"", out);
            write_json_key(out, "detail");
            write_json_string(out, program_detail(layers.compositor));
            write_json_key(out, "undo");
            char undo[160];
            describe_program(program, undo, sizeof undo, true, layers.compositor);
            write_json_string(out, undo);
            std::fputs("}", out);
        }
        std::fputs("]", out);
    } else {
        std::fputs("null", out);
    }
    const DesktopLayers* desktop = layers.desktop;
    // A layer not said is not there: no desktop answered, no socket.
    const bool told = platform_has_desktops && desktop;
    write_json_key(out, "desktop_night_light");
    write_json_layer(out, told && desktop->night_light.said ? &desktop->night_light : nullptr,
                     told ? &desktop->desktop : nullptr);
    write_json_key(out, "hyprsunset");
    write_json_layer(out, told && desktop->hyprsunset.said ? &desktop->hyprsunset : nullptr);
    std::fputs("}}\n", out);
}
