/*
 * Streams the check's JSON document straight to the output, piece by piece, with nothing held back
 * to build it whole. The caller must keep the order: write_json_start opens the object and its
 * "monitors" array, write_json_monitor adds one record per call, and write_json_end closes the
 * array and adds the status and layers. No state is kept between the calls, so the caller says
 * which record is the first. Values that are absent are written as null rather than left out, so
 * the main keys are there in each record.
 */
#include "check_json.h"

#include "json_text.h"
#include "text_append.h"

namespace {

void write_number(std::FILE* out, unsigned long number)
{
    // Must start as an empty string, since append_number adds after what the buffer holds; 24
    // leaves room for the 20 digits of a 64-bit number.
    char text[24] = "";
    append_number(text, sizeof text, number);
    std::fputs(text, out);
}

// The order of the tests matters. An unreadable target has no verdict either, so it must be caught
// before "no ramp"; and a ramp that holds its profile's calibration may be far from the identity,
// so it must be caught before the verdict would call it "not".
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

// Writes one value per channel as a JSON array: {100, 100, 90} without `hundredths` gives [100,
// 100, 90]. Three ten-digit numbers with brackets and separators take 36 characters, which the
// buffer holds.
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
    // An empty name becomes null, so a script can tell a profile without a name from one with a
    // name.
    write_json_string_or_null(out, judged->calibration.name[0] ? judged->calibration.name : nullptr);
    write_json_key(out, "calibration");
    write_json_string(out, calibration_state_name(judged->calibration.state));
    write_json_key(out, "mhc2");
    std::fputs(judged->calibration.mhc2 ? "true" : "false", out);
    write_json_key(out, "unreadable");
    write_json_string_or_null(out, judged->calibration.unreadable);
    // How far the ramp is from the calibration, beside the numbers that
    // measure it against the identity.
    if (judged->curve_differs) {
        // The same key stands in the monitor's record too, but there it measures against the
        // identity. This one is left out, not null, where the curve does not differ.
        write_json_key(out, "largest_difference");
        write_number(out, judged->against_curve.largest_difference);
    }
    std::fputs("}", out);
}

}  // namespace

// Leaves the array open. With no monitor written, write_json_end closes it as an empty one, so the
// document stays valid when the ramps could not be read.
void write_json_start(std::FILE* out)
{
    std::fputs("{\"version\": 4, \"monitors\": [", out);
}

// `first` decides the comma before the record: true for a later record, or false for the first,
// would break the JSON. `entry.target` must not be null, while the verdict and the judgement may
// be.
void write_json_monitor(std::FILE* out, const JsonMonitor& entry, bool first)
{
    const GammaTarget& target = *entry.target;
    std::fputs(first ? "\n  {\"name\": " : ",\n  {\"name\": ", out);
    write_json_string(out, *target.monitor ? target.monitor : target.name);
    write_json_key(out, "description");
    write_json_string_or_null(out, target.description);
    write_json_key(out, "screen");
    // A negative screen means there is none; the cast below would turn -1 into a huge number.
    if (target.screen >= 0)
        write_number(out, static_cast<unsigned long>(target.screen));
    else
        std::fputs("null", out);
    write_json_key(out, "crtc");
    // Written as a string, since JSON has no hexadecimal numbers. A CRTC of 0 counts as none, as
    // it does in report_target.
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
    // One channel at 0 makes the whole value null: {220, 0, 220} is not written as a triple with a
    // gap.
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

// `status` must not be negative, as it is cast to unsigned. The caller passes -1 for `unused`
// where no CRTC was seen, which gives null; 0 gives an object with a count of 0.
void write_json_end(std::FILE* out, int status, int unused, bool unused_all_neutral, const char* error,
                    const LayerList& layers)
{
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
    write_json_key(out, "layers");
    write_json_layers(out, layers);
    std::fputs("}\n", out);
}
