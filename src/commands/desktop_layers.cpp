#include "desktop_layers.h"

#include <cstring>

#include "shown_text.h"
#include "text_append.h"

namespace {

void append_kelvin(ColourLayer& layer, const char* before, int kelvin)
{
    append_text(layer.detail, sizeof layer.detail, before);
    append_number(layer.detail, sizeof layer.detail, static_cast<unsigned long>(kelvin));
    append_text(layer.detail, sizeof layer.detail, " K");
}

// GNOME's stays active through its hours while switched off for the day
// (its temperature goes back to daylight's), and keeps that after its
// switch is off for good: only the switch, read from GNOME's settings,
// tells off from "on a schedule" outside its hours.
void read_gnome_state(const DesktopColours& colours, ColourLayer& light)
{
    const bool switched_on = colours.enabled != 0;
    const bool off_for_today = switched_on && colours.off_until_tomorrow == 1;
    light.colours = switched_on && colours.active == 1 && !off_for_today;
    light.state = !switched_on              ? "off"
                  : colours.active < 0      ? "cannot be told"
                  : off_for_today           ? "off until tomorrow"
                  : light.colours           ? "on"
                  : colours.enabled == 1    ? "on a schedule, off now"
                                            : "off";
    if (light.colours && colours.kelvin > 0)
        append_kelvin(light, "", colours.kelvin);
}

// KWin's, in its own words: its switch, a program that suspends it
// (KWin's inhibit()), a fade on its way to a temperature, and a schedule
// that is in the day (KWin runs all day then, at 6500 K).
void read_kde_state(const DesktopColours& colours, ColourLayer& light)
{
    const bool on = colours.enabled != 0 && colours.inhibited != 1 && colours.active == 1;
    const bool changing =
        on && colours.kelvin > 0 && colours.target_kelvin > 0 && colours.kelvin != colours.target_kelvin;
    const bool day = on && !changing && (colours.daylight == 1 || colours.kelvin >= 6500);
    light.colours = on && !day;
    light.state = colours.enabled == 0     ? "off"
                  : colours.inhibited == 1 ? "suspended"
                  : colours.active < 0     ? "cannot be told"
                  : !on                    ? "off"
                  : changing               ? "changing"
                  : day                    ? "on a schedule, off now"
                                           : "on";
    if (changing)
        append_kelvin(light, "to ", colours.target_kelvin);
    else if (light.colours && colours.kelvin > 0)
        append_kelvin(light, "", colours.kelvin);
}

void read_night_light(const DesktopColours& colours, DesktopLayers& layers)
{
    ColourLayer& light = layers.night_light;
    const Desktop desktop = colours.desktop;
    layers.desktop = desktop == Desktop::gnome ? "GNOME" : desktop == Desktop::none ? nullptr : "KDE";
    if (!layers.desktop) {
        // Said only where the bus could not be asked: a session whose
        // desktop keeps no night light there has nothing to say.
        light.title = "Desktop night light";
        light.state = "cannot be told";
        light.said = colours.unasked != nullptr;
        if (light.said)
            append_text(light.detail, sizeof light.detail, colours.unasked);
        return;
    }
    light.said = true;
    if (colours.fault) {
        light.state = "cannot be told";
        append_text(light.detail, sizeof light.detail, colours.fault);
    }
    // Each in its own release's names: Plasma 6 renamed Night Color and
    // moved its page.
    if (desktop == Desktop::gnome) {
        light.title = "Night Light (GNOME)";
        light.undo = "switch it off in Settings > Displays > Night Light, or run: gsettings set "
                     "org.gnome.settings-daemon.plugins.color night-light-enabled false; for today "
                     "only: busctl --user set-property org.gnome.SettingsDaemon.Color "
                     "/org/gnome/SettingsDaemon/Color org.gnome.SettingsDaemon.Color DisabledUntilTomorrow b true";
    } else if (desktop == Desktop::plasma6) {
        light.title = "Night Light (KDE)";
        light.undo = "switch it off in System Settings > Colors & Themes > Night Light";
    } else {
        light.title = "Night Color (KDE)";
        light.undo = "switch it off in System Settings > Display and Monitor > Night Color";
    }
    if (colours.fault)
        light.colours = false;
    else if (desktop == Desktop::gnome)
        read_gnome_state(colours, light);
    else
        read_kde_state(colours, light);
    if (!light.colours)
        light.undo = nullptr;
}

// hyprsunset tells its temperature and gamma, but not whether it holds its
// identity, which its temperature answer ignores: only a gamma other than
// 100 % is known to colour the screen; at 100 % it may.
void read_hyprsunset(const DesktopColours& colours, ColourLayer& layer)
{
    layer.title = "hyprsunset";
    layer.said = colours.hyprsunset != nullptr;
    layer.state = "cannot be told";
    if (!layer.said)
        return;
    if (colours.hyprsunset_fault) {
        append_text(layer.detail, sizeof layer.detail, colours.hyprsunset_fault);
        return;
    }
    const int gamma = colours.hyprsunset_gamma;
    layer.colours = true;
    layer.state = gamma != 100 ? "on" : "running";
    append_number(layer.detail, sizeof layer.detail, static_cast<unsigned long>(colours.hyprsunset_kelvin));
    append_text(layer.detail, sizeof layer.detail, " K, gamma ");
    append_number(layer.detail, sizeof layer.detail, static_cast<unsigned long>(gamma));
    append_text(layer.detail, sizeof layer.detail,
                gamma != 100 ? " %" : " %; whether it holds its identity cannot be asked");
    layer.undo = gamma != 100 ? "run: hyprctl hyprsunset gamma 100; hyprctl hyprsunset identity true, or stop hyprsunset"
                              : "run: hyprctl hyprsunset identity true, or stop hyprsunset";
}

}  // namespace

void read_desktop_layers(const DesktopColours& colours, DesktopLayers& layers)
{
    layers = {};
    read_night_light(colours, layers);
    read_hyprsunset(colours, layers.hyprsunset);
}

void describe_desktop_on_monitor(const DesktopLayers& layers, char* line, std::size_t room)
{
    const ColourLayer& light = layers.night_light;
    if (!light.colours)
        return;
    append_text(line, room, "; ");
    append_text(line, room, light.title);
    append_text(line, room, " is ");
    append_text(line, room, light.state);
    append_layer_detail(light, line, room);
    append_text(line, room, " and sets this ramp: ");
    append_text(line, room, light.undo);
}

void refuse_choice_under_compositor(Failure& failure, const char* const* names, int count)
{
    if (failure.kind != FailureKind::compositor || count == 0)
        return;
    static char shown[64];
    make_shown(names[0], std::strlen(names[0]), shown, sizeof shown);
    failure = {FailureKind::unknown_name, shown,
               "cannot be chosen: the Wayland compositor owns gamma here and shows its monitors to no other "
               "program"};
}
