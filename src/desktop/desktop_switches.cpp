// The desktops' own ways to switch their night light off for now, as
// their sources define them.

#include "display.h"
#include "monotonic_clock.h"
#include "session_bus.h"

const char* switch_off_gnome_night_light()
{
    return set_bus_boolean("org.gnome.SettingsDaemon.Color", "/org/gnome/SettingsDaemon/Color",
                           "org.gnome.SettingsDaemon.Color", "DisabledUntilTomorrow", true, run_end());
}

const char* toggle_kde_night_light()
{
    // KWin registers the shortcut under this name in Plasma 5 and 6 alike
    // (only its label changed); inhibit() would end with this process.
    return call_bus_method("org.kde.kglobalaccel", "/component/kwin", "org.kde.kglobalaccel.Component",
                           "invokeShortcut", "Toggle Night Color", run_end());
}
