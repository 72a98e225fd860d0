/*
 * Turns one set of Windows settings into entries in the caller's layer list: Night light first,
 * then the colour filter, then, if asked for, calibration loading. Each helper adds its layer
 * before filling it in, and gives up quietly when add_layer returns null. Night light's state is
 * worked out by read_night_light from two blobs and the local time, while the other two are read
 * from plain integers. On other platforms the entry point is an empty stub.
 */
#include "system_layers.h"

#include "night_light.h"
#include "text_append.h"

// Only Windows keeps these: the Linux program carries none of their words.
#ifndef _WIN32
void add_system_layers(const ColourSettings&, bool, LayerList&) {}
#else

namespace {

constexpr char night_light_page[] = "Settings > System > Display > Night light (start ms-settings:nightlight)";

// Writes minutes after midnight as HH:MM: 1290 gives 2, 1, 3 and 0, so "21:30". There is one digit
// for the tens of hours and no range check; read_night_light keeps both times below 24 * 60.
void append_time(char* out, std::size_t room, int minutes)
{
    const char digits[] = {char('0' + minutes / 600), char('0' + minutes / 60 % 10), ':',
                           char('0' + minutes % 60 / 10), char('0' + minutes % 10), '\0'};
    append_text(out, room, digits);
}

void add_night_light(const ColourSettings& settings, LayerList& list)
{
    const NightLight light =
        read_night_light(settings.night_light_state, settings.night_light_state_length, settings.night_light_settings,
                         settings.night_light_settings_length, settings.local_minutes);
    ColourLayer* layer = add_layer(list, LayerKind::night_light, "Night light");
    if (!layer)
        return;
    // In NightLightNow's order.
    static constexpr LayerState states[] = {LayerState::cannot_be_told, LayerState::off, LayerState::on,
                                            LayerState::on_by_schedule, LayerState::on_a_schedule_off_now};
    // The enum's value is the index here and in `undo_starts`, so both tables must change together
    // with NightLightNow.
    layer->state = states[int(light.now)];
    // A schedule waiting for its hours and a state that cannot be told are both said, though
    // neither counts as colouring the screen now.
    layer->said = light.now != NightLightNow::off;
    layer->colours = light.now == NightLightNow::on || light.now == NightLightNow::on_by_schedule;
    // Where it is off, nothing to undo; switched off alone, one on by its
    // schedule comes back with the next evening.
    static constexpr const char* undo_starts[] = {"see ", nullptr, "switch it off in ",
                                                  "switch it off, and \"Schedule night light\" with it, in ", nullptr};
    if (const char* start = undo_starts[int(light.now)]) {
        append_text(layer->undo, sizeof layer->undo, start);
        append_text(layer->undo, sizeof layer->undo, night_light_page);
    }
    char* detail = layer->detail;
    // `detail` is a pointer, so the room has to come from the array itself.
    constexpr std::size_t room = sizeof layer->detail;
    if (light.now == NightLightNow::cannot_tell) {
        append_text(detail, room, "its state in the registry cannot be read");
        return;
    }
    // Unreadable settings leave the temperature 0 and the schedule off, so this text stands alone.
    if (light.settings_unreadable)
        append_text(detail, room, "its settings cannot be read");
    // The comma is added only when times follow: "3500 K, 21:00 to 07:00", or "3500 K" alone.
    if (light.kelvin) {
        append_number(detail, room, light.kelvin);
        append_text(detail, room, light.scheduled ? " K, " : " K");
    }
    if (light.scheduled) {
        append_text(detail, room, light.set_hours ? "" : "sunset ");
        append_time(detail, room, light.from);
        append_text(detail, room, light.set_hours ? " to " : " to sunrise ");
        append_time(detail, room, light.to);
    }
}

void add_colour_filter(const ColourSettings& settings, LayerList& list)
{
    ColourLayer* filter = add_layer(list, LayerKind::colour_filter, "Colour filter");
    if (!filter)
        return;
    // Windows' own names, in its FilterType's order.
    static constexpr const char* filters[] = {"Grayscale",
                                              "Inverted",
                                              "Grayscale inverted",
                                              "Red-green (green weak, deuteranopia)",
                                              "Red-green (red weak, protanopia)",
                                              "Blue-yellow (tritanopia)"};
    // Only 1 counts as on; for any other value the layer stays in the list as off and unsaid.
    filter->said = filter->colours = settings.filter_active == 1;
    filter->state = filter->said ? LayerState::on : LayerState::off;
    if (!filter->said)
        return;
    // The cast turns a negative type into a huge number, so one comparison guards both ends of the
    // table. An unlisted type leaves the detail empty but still gets its undo.
    if (unsigned(settings.filter_type) < 6)
        append_text(filter->detail, sizeof filter->detail, filters[settings.filter_type]);
    // Without the hotkey, the pages alone.
    if (settings.filter_hotkey == 1)
        append_text(filter->undo, sizeof filter->undo, "press Win+Ctrl+C, or ");
    append_text(filter->undo, sizeof filter->undo,
                "use Settings > Accessibility > Color filters (Windows 10: Ease of Access > Color filters)");
}

void add_calibration_loading(const ColourSettings& settings, LayerList& list)
{
    ColourLayer* loading = add_layer(list, LayerKind::calibration_loading, "Calibration loading");
    if (!loading)
        return;
    const int loads = settings.loads_calibrations;
    // Negative means unknown, 0 off, anything else on. Only 0 is said, so an unknown setting stays
    // silent here, unlike Night light's.
    loading->state = loads < 0 ? LayerState::cannot_be_told : loads ? LayerState::on : LayerState::off;
    loading->said = loads == 0;
    if (!loading->said)
        return;
    append_text(loading->detail, sizeof loading->detail, "calibrations are lost at sign-in");
    append_text(loading->undo, sizeof loading->undo,
                "switch on \"Use Windows display calibration\" in Color Management (see README.txt)");
}

}  // namespace

void add_system_layers(const ColourSettings& settings, bool calibration_asked, LayerList& list)
{
    // The helpers do not test `kept` themselves, so this has to come before them.
    if (!settings.kept)
        return;
    add_night_light(settings, list);
    add_colour_filter(settings, list);
    if (calibration_asked)
        add_calibration_loading(settings, list);
}
#endif
