#include "desktop_colours.h"

#include <initializer_list>

#include "session_bus.h"

void read_desktop_night_light(DesktopColours& colours, unsigned long long end)
{
    BusProperty gnome[] = {{"NightLightActive"}, {"Temperature"}, {"DisabledUntilTomorrow"}};
    // Plasma 5's interface and Plasma 6's, with the same properties, both
    // on KWin's own connection.
    BusProperty plasma5[] = {{"running"},  {"currentTemperature"}, {"enabled"},
                             {"inhibited"}, {"daylight"},           {"targetTemperature"}};
    BusProperty plasma6[] = {{"running"},  {"currentTemperature"}, {"enabled"},
                             {"inhibited"}, {"daylight"},           {"targetTemperature"}};
    constexpr int kde_count = sizeof plasma5 / sizeof plasma5[0];
    BusQuery queries[] = {
        {"org.gnome.SettingsDaemon.Color", "/org/gnome/SettingsDaemon/Color", "org.gnome.SettingsDaemon.Color", gnome,
         3},
        {"org.kde.KWin", "/ColorCorrect", "org.kde.kwin.ColorCorrect", plasma5, kde_count},
        {"org.kde.KWin", "/org/kde/KWin/NightLight", "org.kde.KWin.NightLight", plasma6, kde_count},
    };
    colours.unasked = ask_session_bus(queries, 3, end);
    const auto told = [](const BusProperty& property) { return property.told ? int(property.value) : -1; };
    const auto kelvin = [](const BusProperty& property) { return property.told ? int(property.value) : 0; };
    if (queries[0].answered) {
        colours.desktop = Desktop::gnome;
        colours.active = told(gnome[0]);
        colours.kelvin = kelvin(gnome[1]);
        colours.off_until_tomorrow = told(gnome[2]);
        return;
    }
    for (const BusQuery* kde : {&queries[2], &queries[1]}) {
        if (!kde->answered)
            continue;
        colours.desktop = kde == &queries[2] ? Desktop::plasma6 : Desktop::plasma5;
        colours.active = told(kde->properties[0]);
        colours.kelvin = kelvin(kde->properties[1]);
        colours.enabled = told(kde->properties[2]);
        colours.inhibited = told(kde->properties[3]);
        colours.daylight = told(kde->properties[4]);
        colours.target_kelvin = kelvin(kde->properties[5]);
        return;
    }
}
