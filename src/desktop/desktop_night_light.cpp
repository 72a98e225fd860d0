/*
 * Asks the session bus about three night-light interfaces in one call, GNOME's and two of KWin's,
 * and fills DesktopColours from one answer. GNOME's is looked at first, then Plasma 6's, then
 * Plasma 5's; the first that answered ends the reading, even if it is faulty. An answer is checked
 * whole before a value is taken from it, so a fault leaves only the desktop and the fault set from
 * it.
 */
#include "desktop_colours.h"

#include <cstdio>
#include <initializer_list>

#include "session_bus.h"

namespace {

// The temperatures a night light may have; a value outside is a damaged
// answer, never a state.
constexpr long long lowest_kelvin = 1000, highest_kelvin = 25000;

// Why the answer cannot be read as its owner defines it: a property of
// another type, or a temperature out of range; null where it can.
const char* fault_in(const BusProperty* properties, int count)
{
    // Static because the returned pointer is used after the call; the next fault overwrites the
    // text.
    static char fault[96];
    for (int i = 0; i < count; ++i) {
        const BusProperty& property = properties[i];
        // Each 'u' property queried here is a temperature, so the type alone selects the range
        // check. A told 0 K is a fault and 6500 K is not; a temperature that was not told passes.
        const bool kelvin = property.type == 'u';
        if (!property.mistyped && !(kelvin && property.told && (property.value < lowest_kelvin ||
                                                                property.value > highest_kelvin)))
            continue;
        if (property.mistyped)
            std::snprintf(fault, sizeof fault, "its %s is not %s", property.name,
                          kelvin ? "an unsigned integer" : "a boolean");
        else
            std::snprintf(fault, sizeof fault, "its %s, %lld K, is out of range", property.name, property.value);
        return fault;
    }
    return nullptr;
}

// A flag has three states: 1, 0, and -1 for one not told, so that unknown is not taken for off.
int told(const BusProperty& property)
{
    return property.told ? int(property.value) : -1;
}

// Here 0 can only mean not told, as fault_in has already turned away a told value below 1000.
int kelvin(const BusProperty& property)
{
    return property.told ? int(property.value) : 0;
}

}  // namespace

void read_desktop_night_light(DesktopColours& colours, unsigned long long end)
{
    // The types each owner defines: gsd-color's interface and KWin's.
    BusProperty gnome[] = {{"NightLightActive", 'b'}, {"Temperature", 'u'}, {"DisabledUntilTomorrow", 'b'}};
    // Plasma 5's interface and Plasma 6's, with the same properties, both
    // on KWin's own connection.
    BusProperty plasma5[] = {{"running", 'b'},   {"currentTemperature", 'u'}, {"enabled", 'b'},
                             {"inhibited", 'b'}, {"daylight", 'b'},           {"targetTemperature", 'u'}};
    BusProperty plasma6[] = {{"running", 'b'},   {"currentTemperature", 'u'}, {"enabled", 'b'},
                             {"inhibited", 'b'}, {"daylight", 'b'},           {"targetTemperature", 'u'}};
    constexpr int kde_count = sizeof plasma5 / sizeof plasma5[0];
    // The code below picks answers by their place here: 0 is GNOME, 1 Plasma 5, 2 Plasma 6.
    BusQuery queries[] = {
        {"org.gnome.SettingsDaemon.Color", "/org/gnome/SettingsDaemon/Color", "org.gnome.SettingsDaemon.Color", gnome,
         3},
        {"org.kde.KWin", "/ColorCorrect", "org.kde.kwin.ColorCorrect", plasma5, kde_count},
        {"org.kde.KWin", "/org/kde/KWin/NightLight", "org.kde.KWin.NightLight", plasma6, kde_count},
    };
    colours.unasked = ask_session_bus(queries, 3, end);
    colours.no_bus = colours.unasked == no_session_bus;
    if (queries[0].answered) {
        colours.desktop = Desktop::gnome;
        colours.fault = fault_in(gnome, 3);
        if (colours.fault)
            return;
        colours.active = told(gnome[0]);
        colours.kelvin = kelvin(gnome[1]);
        colours.off_until_tomorrow = told(gnome[2]);
        const GnomeNightLight settings = read_gnome_night_light();
        colours.enabled = settings.enabled;
        // Unlike a temperature from the bus, a setting out of range is no fault: target_kelvin is
        // just not set, as with the 0 that stands for unreadable.
        if (settings.kelvin >= lowest_kelvin && settings.kelvin <= highest_kelvin)
            colours.target_kelvin = int(settings.kelvin);
        return;
    }
    for (const BusQuery* kde : {&queries[2], &queries[1]}) {
        if (!kde->answered)
            continue;
        colours.desktop = kde == &queries[2] ? Desktop::plasma6 : Desktop::plasma5;
        colours.fault = fault_in(kde->properties, kde_count);
        if (colours.fault)
            return;
        colours.active = told(kde->properties[0]);
        colours.kelvin = kelvin(kde->properties[1]);
        colours.enabled = told(kde->properties[2]);
        colours.inhibited = told(kde->properties[3]);
        colours.daylight = told(kde->properties[4]);
        colours.target_kelvin = kelvin(kde->properties[5]);
        return;
    }
}
