#include "desktop_colours.h"

#include <initializer_list>

#include "session_bus.h"

void read_desktop_night_light(DesktopColours& colours, unsigned long long end)
{
    BusProperty gnome[] = {{"NightLightActive"}, {"Temperature"}, {"DisabledUntilTomorrow"}};
    // Plasma 5's interface and Plasma 6's, with the same properties, both
    // on KWin's own connection.
    BusProperty plasma5[] = {{"running"}, {"currentTemperature"}};
    BusProperty plasma6[] = {{"running"}, {"currentTemperature"}};
    BusQuery queries[] = {
        {"org.gnome.SettingsDaemon.Color", "/org/gnome/SettingsDaemon/Color", "org.gnome.SettingsDaemon.Color", gnome,
         3},
        {"org.kde.KWin", "/ColorCorrect", "org.kde.kwin.ColorCorrect", plasma5, 2},
        {"org.kde.KWin", "/org/kde/KWin/NightLight", "org.kde.KWin.NightLight", plasma6, 2},
    };
    colours.unasked = ask_session_bus(queries, 3, end);
    const auto told = [](const BusProperty& property) { return property.told ? int(property.value) : -1; };
    if (queries[0].answered) {
        colours.desktop = Desktop::gnome;
        colours.active = told(gnome[0]);
        colours.kelvin = gnome[1].told ? int(gnome[1].value) : 0;
        colours.off_until_tomorrow = told(gnome[2]);
        return;
    }
    for (const BusQuery* kde : {&queries[1], &queries[2]}) {
        if (!kde->answered)
            continue;
        colours.desktop = Desktop::kde;
        colours.active = told(kde->properties[0]);
        colours.kelvin = kde->properties[1].told ? int(kde->properties[1].value) : 0;
        return;
    }
}
