// What a Linux desktop keeps of the colours, as the check and a reset say
// it: where the compositor owns gamma, and on an X11 session, where the
// desktop's night light is named on the line of a monitor whose ramp it set.
#include <gtest/gtest.h>

#include "recording_display.h"

#ifndef _WIN32

namespace {

// These words end the line of a GNOME night light that is on or changing, with the compositor and
// on X11 alike. The text has no newline of its own, so each use adds one. Its last command sets
// DisabledUntilTomorrow to true; gnome_resume sets the same property back to false.
constexpr const char* gnome_undo =
    "switch it off in Settings > Displays > Night Light, or run: gsettings set org.gnome.settings-daemon.plugins.color "
    "night-light-enabled false; for today only: busctl --user set-property org.gnome.SettingsDaemon.Color "
    "/org/gnome/SettingsDaemon/Color org.gnome.SettingsDaemon.Color DisabledUntilTomorrow b true";
// Plasma 6 has another settings path and another name for the feature than Plasma 5, whose words
// are in kde_line below. A row that mixed the two up would fail on the whole line.
constexpr const char* plasma6_undo = "switch it off in System Settings > Colors & Themes > Night Light";
// A std::string, unlike gnome_undo, so a row can write a literal + gnome_resume + a literal. With
// a const char* the row has to wrap its first literal in std::string, as two pointers cannot be
// added.
const std::string gnome_resume =
    "busctl --user set-property org.gnome.SettingsDaemon.Color /org/gnome/SettingsDaemon/Color "
    "org.gnome.SettingsDaemon.Color DisabledUntilTomorrow b false";
// Expected where KWin's night light is suspended with its switch still on. A light that is plainly
// off gets no resume command, and one that is on gets plasma6_undo instead.
const std::string kde_resume = "busctl --user call org.kde.kglobalaccel /component/kwin org.kde.kglobalaccel.Component "
                               "invokeShortcut s \"Toggle Night Color\"";
// Expected on standard error in just the rows that end with 2: nobody could say what colours the
// screen, so the unreadable ramps become the error. Where an owner gives a usable answer, standard
// error stays empty.
constexpr const char* compositor_error = "gamma-reset: could not read the gamma ramps: the compositor owns gamma here\n";

}  // namespace

// Runs the plain check once per row on a screen whose ramps cannot be read, so the verdict rests
// on what the desktop, hyprsunset and the running programs tell. The status sums it up: 3 when
// something colours the screen or may do so, 0 when the night light answers that it does not
// colour it now, and 2 when that cannot be told.
TEST(DesktopLayers, SaysWhatColoursTheScreenWhereTheCompositorOwnsGamma)
{
    // Plasma 5 calls the feature "Night Color (KDE)", where the Plasma 6 rows expect "Night Light
    // (KDE)". The Desktop value alone picks the name and the path, as both rows give active 1 and
    // 3500 K.
    const std::string kde_line =
        "Night Color (KDE): on (3500 K): switch it off in System Settings > Display and Monitor > Night Color\n";
    // A row names just the colour fields its state needs; those it leaves out keep the defaults of
    // DesktopColours, which is how a row says that a value was not told. `out` is a std::string
    // because many rows join it from the shared texts above.
    const struct {
        const char* name;
        DesktopColours colours;
        std::vector<RunningProgram> programs;
        std::string out;
        const char* err;
        int status;
    } cases[] = {
        {"GNOME, on", {.desktop = Desktop::gnome, .active = 1, .kelvin = 3500, .off_until_tomorrow = 0},
         {}, std::string("Night Light (GNOME): on (3500 K): ") + gnome_undo + "\n", "", 3},
        {"GNOME, off", {.desktop = Desktop::gnome, .active = 0, .kelvin = 6500}, {},
         "Night Light (GNOME): off\n", "", 0},
        // Switched off for the day, GNOME's stays active through its hours.
        {"GNOME, off until tomorrow",
         {.desktop = Desktop::gnome, .active = 1, .kelvin = 6500, .off_until_tomorrow = 1}, {},
         "Night Light (GNOME): off until tomorrow: to resume it, run: " + gnome_resume + "\n", "", 0},
        // On its way to the temperature its setting asks: a fade.
        {"GNOME, fading",
         {.desktop = Desktop::gnome, .active = 1, .kelvin = 5200, .off_until_tomorrow = 0, .enabled = 1,
          .target_kelvin = 3500},
         {}, std::string("Night Light (GNOME): changing (to 3500 K): ") + gnome_undo + "\n", "", 3},
        // Only GNOME's setting tells a switch that is on, outside its hours,
        // from one that is off; the day's "off" outlives the switch.
        {"GNOME, on a schedule, off now",
         {.desktop = Desktop::gnome, .active = 0, .kelvin = 6500, .off_until_tomorrow = 0, .enabled = 1},
         {}, "Night Light (GNOME): on a schedule, off now\n", "", 0},
        {"GNOME, switched off after it was off until tomorrow",
         {.desktop = Desktop::gnome, .active = 0, .kelvin = 6500, .off_until_tomorrow = 1, .enabled = 0},
         {}, "Night Light (GNOME): off\n", "", 0},
        // An answer of another type or out of range is no state: whether
        // anything colours the screen cannot be told.
        {"GNOME, a damaged answer",
         {.desktop = Desktop::gnome, .fault = "its Temperature, 1 K, is out of range"}, {},
         "Night Light (GNOME): cannot be told (its Temperature, 1 K, is out of range)\n", compositor_error, 2},
        {"KDE (Plasma 5), on", {.desktop = Desktop::plasma5, .active = 1, .kelvin = 3500}, {}, kde_line,
         "", 3},
        // Plasma 6, as KWin reports its states.
        {"Plasma 6, on",
         {.desktop = Desktop::plasma6, .active = 1, .kelvin = 3500, .enabled = 1, .inhibited = 0,
          .daylight = 0, .target_kelvin = 3500},
         {}, std::string("Night Light (KDE): on (3500 K): ") + plasma6_undo + "\n", "", 3},
        // By day KWin runs at 6500 K, its schedule's night hours away.
        {"Plasma 6, on a schedule by day",
         {.desktop = Desktop::plasma6, .active = 1, .kelvin = 6500, .enabled = 1, .inhibited = 0,
          .daylight = 1, .target_kelvin = 6500},
         {}, "Night Light (KDE): on a schedule, off now\n", "", 0},
        {"Plasma 6, at 6500 K, day not told",
         {.desktop = Desktop::plasma6, .active = 1, .kelvin = 6500, .enabled = 1, .target_kelvin = 6500},
         {}, "Night Light (KDE): on a schedule, off now\n", "", 0},
        // A program holds inhibit()'s cookie: KWin stops, its switch still on.
        {"Plasma 6, suspended",
         {.desktop = Desktop::plasma6, .active = 0, .kelvin = 6500, .enabled = 1, .inhibited = 1,
          .daylight = 0, .target_kelvin = 3500},
         {}, "Night Light (KDE): suspended: to resume it, run: " + kde_resume + "\n", "", 0},
        {"Plasma 6, off",
         {.desktop = Desktop::plasma6, .active = 0, .kelvin = 6500, .enabled = 0, .inhibited = 0,
          .daylight = 0, .target_kelvin = 4500},
         {}, "Night Light (KDE): off\n", "", 0},
        {"Plasma 6, fading to its night",
         {.desktop = Desktop::plasma6, .active = 1, .kelvin = 5200, .enabled = 1, .inhibited = 0,
          .daylight = 0, .target_kelvin = 3500},
         {}, std::string("Night Light (KDE): changing (to 3500 K): ") + plasma6_undo + "\n", "", 3},
        {"Plasma 6, fading to its day",
         {.desktop = Desktop::plasma6, .active = 1, .kelvin = 5200, .enabled = 1, .inhibited = 0,
          .daylight = 1, .target_kelvin = 6500},
         {}, std::string("Night Light (KDE): changing (to 6500 K): ") + plasma6_undo + "\n", "", 3},
        {"no desktop answered, nothing found", {}, {}, "", compositor_error, 2},
        {"no bus", {.unasked = "there is no session bus"}, {},
         "Desktop night light: cannot be told (there is no session bus)\n", compositor_error, 2},
        {"a program holding gamma, no desktop", {}, {{"wlsunset", 77, nullptr}},
         "[programs]wlsunset (process 77): running (it may hold the compositor's gamma control): stop it (kill 77); "
         "the compositor then restores the colours\n",
         "", 3},
        {"hyprsunset, dimmed",
         {.hyprsunset = "/run/hypr/x/.hyprsunset.sock", .hyprsunset_kelvin = 4500, .hyprsunset_gamma = 80},
         {}, "hyprsunset: on (4500 K, gamma 80 %): run: hyprctl hyprsunset gamma 100; hyprctl hyprsunset identity "
         "true, or stop hyprsunset\n", "", 3},
        // Whether its identity is on cannot be asked: at 100 % it may colour.
        {"hyprsunset at 100 %",
         {.hyprsunset = "/run/hypr/x/.hyprsunset.sock", .hyprsunset_kelvin = 6000, .hyprsunset_gamma = 100},
         {}, "hyprsunset: running (6000 K, gamma 100 %; whether it holds its identity cannot be asked): run: hyprctl "
         "hyprsunset identity true, or stop hyprsunset\n", "", 3},
        {"hyprsunset that cannot be told",
         {.hyprsunset = "/run/hypr/x/.hyprsunset.sock",
          .hyprsunset_fault = "its socket did not answer in time"},
         {}, "hyprsunset: cannot be told (its socket did not answer in time)\n", compositor_error, 2},
    };
    // The row's name is printed with each failed expectation, since the rows share the same three
    // expectations and a line number would not tell them apart.
    for (const auto& c : cases) {
        // `recording` is global and outlives a run, so it starts afresh here. Otherwise a program
        // or a colour state of the row before would leak into this one.
        recording = RecordingDisplay{};
        // This and the next line are both needed: without a display, but with `compositor` left
        // false, open_display would fail with "no display here" and not with the compositor's
        // ownership of gamma.
        recording.has_display = false;
        recording.compositor = true;
        recording.desktop_colours = c.colours;
        recording.programs = c.programs;
        const CommandRun run = run_check(false);
        // Rows state their message without the mark of the search for programs, and it is put in
        // front here. For "GNOME, off" the whole output becomes "[open][desktop][programs]Night
        // Light (GNOME): off" and a newline. The row with wlsunset writes the mark itself and is
        // left as it stands.
        std::string out = c.out;
        if (out.find("[programs]") == std::string::npos)
            out = "[programs]" + out;
        // The comparison covers the whole output, so it also holds that nothing is listed, loaded
        // or closed: no display was opened, and a "[list]" or "[close]" would break the match.
        EXPECT_EQ(run.out, "[open][desktop]" + out) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
    }
}

// Puts one state, Plasma 5 at 4000 K, through three commands: the check for scripts, a plain reset
// and a reset of a named monitor. The recording is not set up again between them, so differences
// in the results come from the command asked for.
TEST(DesktopLayers, TellsScriptsAndTheResetWhatHoldsTheColours)
{
    recording = RecordingDisplay{};
    recording.has_display = false;
    recording.compositor = true;
    recording.desktop_colours = {.desktop = Desktop::plasma5, .active = 1, .kelvin = 4000};
    // With JSON asked for, the marks go to a separate stream, so the document below is compared
    // without an "[open]" in it.
    CommandRun run = run_check(true);
    // The layer carries in fields what the plain line words: 4000 K is its detail, the settings
    // path its undo. `resume` is null as the light is on, and `monitor` is null as no monitor can
    // be told here.
    EXPECT_EQ(run.out, "{\"version\": 4, \"monitors\": [],\n \"status\": 3, \"unused_crtcs\": null, \"error\": null, "
                       "\"layers\": [\n  {\"kind\": \"night light\", \"name\": \"Night Color (KDE)\", \"monitor\": null, "
                       "\"process_id\": null, \"state\": \"on\", \"detail\": \"4000 K\", \"undo\": \"switch it off in "
                       "System Settings > Display and Monitor > Night Color\", \"resume\": null, \"colours\": true}]}\n");
    EXPECT_EQ(run.status, 3);

    // The reset cannot load anything here, so its error goes on, after a semicolon, to the night
    // light that the check reports. It ends with 1 where the check ended with 3 for the same
    // state.
    run = run_reset(false);
    EXPECT_EQ(run.err, "gamma-reset: could not set the gamma ramp: the compositor owns gamma here; Night Color (KDE): "
                       "on (4000 K): switch it off in System Settings > Display and Monitor > Night Color\n");
    EXPECT_EQ(run.status, 1);
    // No monitor can be chosen there.
    run = run_reset(false, {"DP-1"});
    EXPECT_EQ(run.err, "gamma-reset: DP-1 cannot be chosen: the Wayland compositor owns gamma here and shows its "
                       "monitors to no other program\n");
    // A named monitor turns the result from 1 to 2, the status an unknown name gets too: the
    // command line asks for what cannot be done here.
    EXPECT_EQ(run.status, 2);
}

TEST(DesktopLayers, NamesTheNightLightOnTheLineOfAMonitorWhoseRampItSet)
{
    // The targets below hold bare pointers into these two ramps, so both must live until the last
    // run of the test.
    const GammaRamp warm = without_red(), neutral = identity();
    recording = RecordingDisplay{};
    // One tinted and one neutral monitor, so the expected text shows that the night light is named
    // on the first line and left off the second.
    recording.targets = {{.name = "DP-1", .monitor = "DP-1", .size = 256, .ramp = warm.red()},
                         {.name = "DP-2", .monitor = "DP-2", .size = 256, .ramp = neutral.red()}};
    recording.desktop_colours = {.desktop = Desktop::gnome, .active = 1, .kelvin = 3500};
    CommandRun run = run_check(false);
    // Red is 0 throughout, while the identity ends at 65535, so the largest difference is 65535,
    // at input 100%. The desktop is asked before the first monitor's line, because that line has
    // to name the night light.
    EXPECT_EQ(run.out, std::string("[open][list][desktop]DP-1: 256 entries, not the identity: tinted, off by up to "
                                   "65535 at input 100%, top red 0% green 100% blue 100%; Night Light (GNOME) is on "
                                   "(3500 K) and sets this ramp: ") +
                           gnome_undo + "\nDP-2: 256 entries, exact identity\n[programs][settings][close]");
    // Here the ramps can be read, and one that is not the identity gives 1, not the 3 of a screen
    // where the compositor owns gamma.
    EXPECT_EQ(run.status, 1);
    // A fade is named as such.
    recording.desktop_colours = {.desktop = Desktop::plasma6, .active = 1, .kelvin = 5000,
                                 .enabled = 1, .inhibited = 0, .daylight = 0, .target_kelvin = 3500};
    run = run_check(false);
    // The searched text runs from the semicolon to the start of the next line, "DP-2", which
    // proves that the hint ends DP-1's line.
    EXPECT_NE(run.out.find("; Night Light (KDE) is changing (to 3500 K) and sets this ramp: switch it off in System "
                           "Settings > Colors & Themes > Night Light\nDP-2"),
              std::string::npos)
        << run.out;
    // Every ramp neutral: the night light, on, sets none of them now.
    recording.targets.resize(1);
    // Just DP-1 is left, now with the neutral ramp, while the desktop still answers that it is
    // changing. That answer alone must not bring the hint back.
    recording.targets[0].ramp = neutral.red();
    run = run_check(false);
    // With neutral ramps the check looks for programs that were toggled off before, hence the
    // other mark in place of "[programs]".
    EXPECT_EQ(run.out, "[open][list][desktop]DP-1: 256 entries, exact identity\n[programs switched off][settings][close]");
    EXPECT_EQ(run.status, 0);
}

#endif
