// gamma-reset --all on the recording display: which owners it asks, by
// what the desktop tells, and what each line and the status say. The
// real owners are asked in tests/e2e (x11_all.sh and the desktops').
#include <gtest/gtest.h>

#include "recording_display.h"

#ifndef _WIN32

TEST(AllCommand, AsksAnOwnerOnlyWhereItsWayIsKnownAndSaysWhatIsLeft)
{
    const GammaRamp dark = without_red();
    const DesktopColours gnome_on{.desktop = Desktop::gnome, .active = 1, .kelvin = 3500, .off_until_tomorrow = 0,
                                  .enabled = 1};
    DesktopColours gnome_off = gnome_on;
    gnome_off.kelvin = 6500;
    gnome_off.off_until_tomorrow = 1;
    DesktopColours kde_on{.desktop = Desktop::plasma6, .active = 1, .kelvin = 3500, .enabled = 1, .inhibited = 0,
                          .daylight = 0, .target_kelvin = 3500};
    DesktopColours kde_unknown = kde_on;
    kde_unknown.inhibited = -1;
    const std::string progress = "Attempting to reset gamma ramp\n";
    const struct {
        const char* name;
        DesktopColours before;
        const char* refusal;
        std::string asked;  // the owner's mark, if any
        std::string line;
        int status;
    } cases[] = {
        {"GNOME on, switched off for today", gnome_on, nullptr, "[switch off GNOME]",
         "Night Light (GNOME): switched off until tomorrow (its setting stays on); to resume it, run: busctl --user "
         "set-property org.gnome.SettingsDaemon.Color /org/gnome/SettingsDaemon/Color "
         "org.gnome.SettingsDaemon.Color DisabledUntilTomorrow b false\n",
         0},
        {"GNOME refuses", gnome_on, "org.gnome.SettingsDaemon.Color did not take it: Access denied", "[switch off GNOME]",
         "Night Light (GNOME): left on (3500 K): it could not be switched off: org.gnome.SettingsDaemon.Color did "
         "not take it: Access denied; switch it off in Settings > Displays > Night Light, or run: gsettings set "
         "org.gnome.settings-daemon.plugins.color night-light-enabled false; for today only: busctl --user "
         "set-property org.gnome.SettingsDaemon.Color /org/gnome/SettingsDaemon/Color "
         "org.gnome.SettingsDaemon.Color DisabledUntilTomorrow b true\n",
         1},
        // The shortcut flips KWin's suspension: pressed only where KWin
        // says it is not suspended.
        {"KDE, whether suspended not told", kde_unknown, nullptr, "",
         "Night Light (KDE): left on (3500 K): whether it is suspended cannot be told, and its shortcut flips it; "
         "switch it off in System Settings > Colors & Themes > Night Light\n",
         1},
    };
    for (const auto& c : cases) {
        recording = RecordingDisplay{};
        // The ramp a night light set on X11, then the identity once reset.
        recording.targets = {{.name = "DP-1", .monitor = "DP-1", .size = 256, .ramp = dark.red()}};
        recording.desktop_colours = c.before;
        recording.switch_refusal = c.refusal;
        recording.switched_set = true;
        recording.loads_hold = true;
        recording.switched_colours = c.before.desktop == Desktop::gnome ? gnome_off : c.before;
        const CommandRun run = run_all();
        EXPECT_EQ(run.out.substr(0, progress.size()), progress) << c.name;
        EXPECT_NE(run.out.find("[desktop][programs][settings][close]" + c.asked + "["), std::string::npos) << c.name << ": " << run.out;
        EXPECT_TRUE(c.asked.size() || run.out.find("[switch") == std::string::npos) << c.name << ": " << run.out;
        const std::string ending = c.line + "[remember]";
        EXPECT_EQ(run.out.substr(run.out.size() - ending.size()), ending) << c.name << ": " << run.out;
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.err;
    }
}

// Where the compositor owns gamma, nothing is reset; with no desktop
// that tells its colours, whether the screen is neutral cannot be told.
TEST(AllCommand, UnderACompositorWithNothingToldTheStatusIsOne)
{
    recording = RecordingDisplay{};
    recording.has_display = false;
    recording.compositor = true;
    recording.desktop_colours = {.unasked = "there is no session bus", .no_bus = true};
    const CommandRun run = run_all();
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.err.find("the compositor owns gamma here"), std::string::npos) << run.err;
}

#endif
