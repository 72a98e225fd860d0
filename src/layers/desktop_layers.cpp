#include "desktop_layers.h"

#include <cstring>

#include "shown_text.h"
#include "text_append.h"

namespace {

// The commands that bring back what gamma-reset --all switched off: the
// owner's own switch for today, and KWin's shortcut again (which also
// resumes a suspension by the same shortcut pressed in Plasma).
constexpr const char* gnome_resume = "busctl --user set-property org.gnome.SettingsDaemon.Color "
                                     "/org/gnome/SettingsDaemon/Color org.gnome.SettingsDaemon.Color "
                                     "DisabledUntilTomorrow b false";
constexpr const char* kde_resume = "busctl --user call org.kde.kglobalaccel /component/kwin "
                                   "org.kde.kglobalaccel.Component invokeShortcut s \"Toggle Night Color\"";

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
    // On its way to the temperature its setting asks: a fade.
    const bool changing = light.colours && colours.kelvin > 0 && colours.target_kelvin > 0 &&
                          colours.kelvin != colours.target_kelvin;
    light.state = !switched_on           ? LayerState::off
                  : colours.active < 0   ? LayerState::cannot_be_told
                  : off_for_today        ? LayerState::off_until_tomorrow
                  : changing             ? LayerState::changing
                  : light.colours        ? LayerState::on
                  : colours.enabled == 1 ? LayerState::on_a_schedule_off_now
                                         : LayerState::off;
    if (changing)
        append_kelvin(light, "to ", colours.target_kelvin);
    else if (light.colours && colours.kelvin > 0)
        append_kelvin(light, "", colours.kelvin);
    if (light.colours)
        light.way = SwitchWay::gnome_for_today;
    if (off_for_today)
        append_text(light.resume, sizeof light.resume, gnome_resume);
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
    light.state = colours.enabled == 0     ? LayerState::off
                  : colours.inhibited == 1 ? LayerState::suspended
                  : colours.active < 0     ? LayerState::cannot_be_told
                  : !on                    ? LayerState::off
                  : changing               ? LayerState::changing
                  : day                    ? LayerState::on_a_schedule_off_now
                                           : LayerState::on;
    if (changing)
        append_kelvin(light, "to ", colours.target_kelvin);
    else if (light.colours && colours.kelvin > 0)
        append_kelvin(light, "", colours.kelvin);
    // Only where it is known not to be suspended: the shortcut flips it.
    if (light.colours && colours.inhibited == 0)
        light.way = SwitchWay::kde_shortcut;
    if (colours.enabled != 0 && colours.inhibited == 1)
        append_text(light.resume, sizeof light.resume, kde_resume);
}

void add_night_light(const DesktopColours& colours, bool compositor, LayerList& list, DesktopLayers& layers)
{
    const Desktop desktop = colours.desktop;
    layers.desktop = desktop == Desktop::gnome ? "GNOME" : desktop == Desktop::none ? nullptr : "KDE";
    if (!layers.desktop) {
        // Only where the bus could not be asked: a session whose desktop
        // keeps no night light there has nothing to say.
        if (!colours.unasked || (colours.no_bus && !compositor))
            return;
        layers.night_light = add_layer(list, LayerKind::night_light, "Desktop night light");
        if (layers.night_light)
            append_text(layers.night_light->detail, sizeof layers.night_light->detail, colours.unasked);
        return;
    }
    // Each in its own release's names: Plasma 6 renamed Night Color and
    // moved its page.
    const char* undo;
    const char* name;
    if (desktop == Desktop::gnome) {
        name = "Night Light (GNOME)";
        undo = "switch it off in Settings > Displays > Night Light, or run: gsettings set "
               "org.gnome.settings-daemon.plugins.color night-light-enabled false; for today "
               "only: busctl --user set-property org.gnome.SettingsDaemon.Color "
               "/org/gnome/SettingsDaemon/Color org.gnome.SettingsDaemon.Color DisabledUntilTomorrow b true";
    } else if (desktop == Desktop::plasma6) {
        name = "Night Light (KDE)";
        undo = "switch it off in System Settings > Colors & Themes > Night Light";
    } else {
        name = "Night Color (KDE)";
        undo = "switch it off in System Settings > Display and Monitor > Night Color";
    }
    ColourLayer* light = layers.night_light = add_layer(list, LayerKind::night_light, name);
    if (!light)
        return;
    if (colours.fault)
        append_text(light->detail, sizeof light->detail, colours.fault);
    else if (desktop == Desktop::gnome)
        read_gnome_state(colours, *light);
    else
        read_kde_state(colours, *light);
    if (light->colours)
        append_text(light->undo, sizeof light->undo, undo);
}

// hyprsunset tells its temperature and gamma, but not whether it holds its
// identity, which its temperature answer ignores: only a gamma other than
// 100 % is known to colour the screen; at 100 % it may.
void add_hyprsunset(const DesktopColours& colours, LayerList& list, DesktopLayers& layers)
{
    if (!colours.hyprsunset)
        return;
    ColourLayer* layer = layers.hyprsunset = add_layer(list, LayerKind::night_light, "hyprsunset");
    if (!layer)
        return;
    if (colours.hyprsunset_fault) {
        append_text(layer->detail, sizeof layer->detail, colours.hyprsunset_fault);
        return;
    }
    const int gamma = colours.hyprsunset_gamma;
    layer->colours = true;
    layer->state = gamma != 100 ? LayerState::on : LayerState::running;
    append_number(layer->detail, sizeof layer->detail, static_cast<unsigned long>(colours.hyprsunset_kelvin));
    append_text(layer->detail, sizeof layer->detail, " K, gamma ");
    append_number(layer->detail, sizeof layer->detail, static_cast<unsigned long>(gamma));
    append_text(layer->detail, sizeof layer->detail,
                gamma != 100 ? " %" : " %; whether it holds its identity cannot be asked");
    append_text(layer->undo, sizeof layer->undo,
                gamma != 100 ? "run: hyprctl hyprsunset gamma 100; hyprctl hyprsunset identity true, or stop hyprsunset"
                             : "run: hyprctl hyprsunset identity true, or stop hyprsunset");
    layer->way = SwitchWay::hyprsunset_identity;
}

}  // namespace

DesktopLayers add_desktop_layers(const DesktopColours& colours, bool compositor, LayerList& list)
{
    DesktopLayers layers;
    add_night_light(colours, compositor, list, layers);
    add_hyprsunset(colours, list, layers);
    return layers;
}

void describe_desktop_on_monitor(const DesktopLayers& layers, char* line, std::size_t room)
{
    const ColourLayer* light = layers.night_light;
    if (!light || !light->colours)
        return;
    append_text(line, room, "; ");
    append_text(line, room, light->name);
    append_text(line, room, " is ");
    append_text(line, room, layer_state_name(light->state));
    append_layer_detail(*light, line, room);
    append_text(line, room, " and sets this ramp: ");
    append_text(line, room, light->undo);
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

void describe_hyprsunset_resume(int gamma, char* out, std::size_t room)
{
    out[0] = '\0';
    append_text(out, room, "hyprctl hyprsunset identity false");
    if (gamma == 100)
        return;
    append_text(out, room, "; hyprctl hyprsunset gamma ");
    append_number(out, room, static_cast<unsigned long>(gamma));
}
