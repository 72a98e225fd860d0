/*
 * Turns the raw settings read from the system into three records (night light, colour filter,
 * calibration loading) and records into lines of text. read_colour_layers clears the records first
 * and then fills them, which the appending helpers rely on. In each record `said` decides whether
 * it gets a line and `colours` whether it tints the screen now, and the two can differ.
 */
#include "colour_layers.h"

#include "night_light.h"
#include "text_append.h"

namespace {

// Minutes since midnight as HH:MM: 75 gives 0, 1, 1 and 5, so "01:15". The last digit needs no %
// 60, since 60 is a multiple of 10. Values must lie in 0 to 5999, or the characters are no digits.
void append_time(char* out, std::size_t room, int minutes)
{
    const char digits[] = {char('0' + minutes / 600), char('0' + minutes / 60 % 10), ':',
                           char('0' + minutes % 60 / 10), char('0' + minutes % 10), '\0'};
    append_text(out, room, digits);
}

// Expects `layer` cleared, since the detail is appended to and an early return leaves `undo` as it
// was. A night light that is scheduled but off now is said, yet does not count as colouring.
void read_night_light_layer(const ColourSettings& settings, ColourLayer& layer)
{
    const NightLight light =
        read_night_light(settings.night_light_state, settings.night_light_state_length, settings.night_light_settings,
                         settings.night_light_settings_length, settings.local_minutes);
    // In NightLightNow's order.
    static constexpr const char* states[] = {"cannot be told", "off", "on", "on by its schedule",
                                             "scheduled, off now"};
    layer.title = "Night light";
    layer.state = states[int(light.now)];
    layer.said = light.now != NightLightNow::off;
    layer.colours = light.now == NightLightNow::on || light.now == NightLightNow::on_by_schedule;
    // A state that cannot be told still gets its line, but without detail or undo.
    if (!layer.said || light.now == NightLightNow::cannot_tell)
        return;
    layer.undo = "switch it off in Settings > System > Display > Night light (start ms-settings:nightlight)";
    char* detail = layer.detail;
    // A colour temperature of 0 is left out. With 2790, a schedule from 75 to 0 and set hours, the
    // detail is "2790 K, 01:15 to 00:00"; without set hours it is "2790 K, sunset 01:15 to sunrise
    // 00:00".
    if (light.kelvin) {
        append_number(detail, sizeof layer.detail, light.kelvin);
        append_text(detail, sizeof layer.detail, light.scheduled ? " K, " : " K");
    }
    if (light.scheduled) {
        append_text(detail, sizeof layer.detail, light.set_hours ? "" : "sunset ");
        append_time(detail, sizeof layer.detail, light.from);
        append_text(detail, sizeof layer.detail, light.set_hours ? " to " : " to sunrise ");
        append_time(detail, sizeof layer.detail, light.to);
    }
}

}  // namespace

void read_colour_layers(const ColourSettings& settings, bool calibration_asked, ColourLayers& layers)
{
    layers = {};
    read_night_light_layer(settings, layers.night_light);

    static constexpr const char* filters[] = {"greyscale",    "inverted",   "greyscale inverted",
                                              "deuteranopia", "protanopia", "tritanopia"};
    ColourLayer& filter = layers.colour_filter;
    filter.title = "Colour filter";
    // Any value but 1 counts as off, so a filter setting that is not plainly on gets no line.
    filter.said = filter.colours = settings.filter_active == 1;
    filter.state = filter.said ? "on" : "off";
    if (filter.said) {
        // The cast makes a negative type a large number, so one comparison keeps both ends of the
        // table; an unknown type leaves the detail empty.
        if (unsigned(settings.filter_type) < 6)
            append_text(filter.detail, sizeof filter.detail, filters[settings.filter_type]);
        // Without the hotkey, the second half alone.
        static constexpr char undo[] = "press Win+Ctrl+C, or use Settings > Accessibility > Color filters";
        // sizeof counts the closing null, hence the - 1: it skips 21 characters, to "use
        // Settings". The text is static because `undo` points into it after the return.
        filter.undo = settings.filter_hotkey == 1 ? undo : undo + sizeof "press Win+Ctrl+C, or " - 1;
    }

    const int loads = settings.loads_calibrations;
    ColourLayer& loading = layers.calibration_loading;
    layers.calibration_asked = calibration_asked;
    loading.title = "Calibration loading";
    loading.state = loads < 0 ? "cannot be told" : loads ? "on" : "off";
    // Only a plain 0 is said; a negative value, which cannot be told, is not. `colours` stays
    // false throughout, since this setting tints nothing by itself.
    loading.said = loads == 0;
    if (loading.said) {
        append_text(loading.detail, sizeof loading.detail, "calibrations are lost at sign-in");
        loading.undo = "switch on \"Use Windows display calibration\" in Color Management (see README.txt)";
    }
}

void append_layer_detail(const ColourLayer& layer, char* line, std::size_t room)
{
    if (!layer.detail[0])
        return;
    append_text(line, room, " (");
    append_text(line, room, layer.detail);
    append_text(line, room, ")");
}

// Starts the line afresh, where append_layer_detail adds to what is there, so `room` must be at
// least 1. Without an undo the line ends after the state or its detail.
void describe_layer(const ColourLayer& layer, char* line, std::size_t room)
{
    line[0] = '\0';
    append_text(line, room, layer.title);
    append_text(line, room, ": ");
    append_text(line, room, layer.state);
    append_layer_detail(layer, line, room);
    if (layer.undo) {
        append_text(line, room, ": ");
        append_text(line, room, layer.undo);
    }
}
