// What the system keeps apart from the ramps (Night light, the colour
// filters, calibration loading), as a check on the recording display says
// it: one line each after the monitors', the document's layers, and the
// status: 3 where the ramps are neutral but a layer colours the screen.
// Windows' alone: the Linux program carries none of their words.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "check_command.h"
#include "night_light/night_light_blobs.h"
#include "profile_bytes.h"
#include "recording_display.h"

#ifdef _WIN32

namespace {

// Runs the check over colour settings made up by hand on a recording display, once as text and
// once as a JSON document, and compares what it says of Night light, colour filters and
// calibration loading, with its status. Each test walks a table of cases. A case first puts a
// fresh RecordingDisplay in the shared recording, then fills it, and only then calls run_check.
// Settings and targets hold bare pointers into blobs, ramps and profiles, so whatever they point
// to must outlive both runs.
ColourSettings kept(const Bytes* state, const Bytes* settings, int minutes)
{
    ColourSettings made;
    made.kept = true;
    // A null blob becomes a null pointer of length 0, which the first case below uses for a
    // setting never made. The bytes are borrowed, not copied here.
    made.night_light_state = state ? state->data() : nullptr;
    made.night_light_state_length = state ? state->size() : 0;
    made.night_light_settings = settings ? settings->data() : nullptr;
    made.night_light_settings_length = settings ? settings->size() : 0;
    // Minutes since midnight: 21 * 60 is 1260, 21:00, which lies past the sunset of 19:23 (1163)
    // in the cases below and so inside the schedule.
    made.local_minutes = minutes;
    return made;
}

// The hotkey is 1 for on, 0 for off and -1 where no value tells it; only 1 makes the check offer
// the key press.
ColourSettings with_filter(int type, int hotkey)
{
    // Without blobs Night light is off and prints no line, so a status of 3 can come from the
    // filter alone.
    ColourSettings made = kept(nullptr, nullptr, 0);
    made.filter_active = 1;
    made.filter_type = type;
    made.filter_hotkey = hotkey;
    return made;
}

constexpr const char* night_light_page =
    "Settings > System > Display > Night light (start ms-settings:nightlight)";

// A layer of the document, of a kind and name, as far as its state.
std::string layer_start(const char* kind, const char* name)
{
    // Ends just before the state's value, so that a case adds the quoted state and as much of what
    // follows as it means to pin.
    return std::string("{\"kind\": \"") + kind + "\", \"name\": \"" + name +
           "\", \"monitor\": null, \"process_id\": null, \"state\": ";
}

TEST(CheckCommand, NamesWhatTheSystemKeepsApartFromTheRamps)
{
    // Both ramps are named locals because the targets take pointers from red(); a temporary would
    // leave them dangling.
    const GammaRamp neutral = identity();
    const GammaRamp dark = without_red();
    const GammaTarget plain{.name = "\\\\.\\DISPLAY1", .monitor = "\\\\.\\DISPLAY1", .size = 256,
                            .ramp = neutral.red()};
    GammaTarget tinted = plain;
    tinted.ramp = dark.red();
    // Both cuts leave the blob's start in place and lose its end, so each is present but
    // unreadable, which must read otherwise than one never set. Copies are cut, as the shared
    // blobs serve other cases.
    Bytes cut = example, cut_state = state_on;
    cut.resize(30);
    cut_state.resize(cut_state.size() - 6);
    const std::string switch_off = std::string(": switch it off in ") + night_light_page;
    const std::string light = layer_start("night light", "Night light");
    const std::string filter = layer_start("colour filter", "Colour filter");
    const std::string filter_undo =
        "use Settings > Accessibility > Color filters (Windows 10: Ease of Access > Color filters)";
    // The line is compared exactly, the document only as a fragment to be found. Status 1, for a
    // ramp not neutral, wins over 3: the tinted case has Night light on as well and still expects
    // 1.
    const struct {
        const char* name;
        ColourSettings settings;
        GammaTarget target;
        std::string line;  // after the monitor's, empty for none
        std::string document;
        int status;
    } cases[] = {
        {"never set", kept(nullptr, nullptr, 600), plain, "",
         light + "\"off\", \"detail\": null, \"undo\": null, \"resume\": null, \"colours\": false},\n  " + filter +
             "\"off\", \"detail\": null, \"undo\": null, \"resume\": null, \"colours\": false}]",
         0},
        // 00:30, outside its hours (01:15 to 00:00): switched on by hand.
        {"switched on", kept(&state_on, &example, 30), plain, "Night light: on (2790 K, 01:15 to 00:00)" + switch_off,
         light + "\"on\", \"detail\": \"2790 K, 01:15 to 00:00\", \"undo\": \"switch it off", 3},
        // Switched off alone, it comes back with the next evening.
        {"on by its schedule", kept(&state_on, &sunset, 21 * 60), plain,
         std::string("Night light: on by its schedule (4500 K, sunset 19:23 to sunrise 07:12): switch it off, and "
                     "\"Schedule night light\" with it, in ") +
             night_light_page,
         light + "\"on by its schedule\", \"detail\": \"4500 K, sunset 19:23 to sunrise 07:12\"", 3},
        // Off, and nothing to switch off.
        {"on a schedule, off now", kept(&state_off, &sunset, 12 * 60), plain,
         "Night light: on a schedule, off now (4500 K, sunset 19:23 to sunrise 07:12)",
         light + "\"on a schedule, off now\", \"detail\": \"4500 K, sunset 19:23 to sunrise 07:12\", \"undo\": null",
         0},
        {"switched on, beside a ramp not neutral", kept(&state_on, nullptr, 600), tinted, "Night light: on" + switch_off,
         light + "\"on\", \"detail\": null", 1},
        // The state alone says on, whatever the settings.
        {"on, its settings damaged", kept(&state_on, &cut, 600), plain,
         "Night light: on (its settings cannot be read)" + switch_off,
         light + "\"on\", \"detail\": \"its settings cannot be read\"", 3},
        {"a state that cannot be read", kept(&cut_state, &example, 600), plain,
         std::string("Night light: cannot be told (its state in the registry cannot be read): see ") + night_light_page,
         light + "\"cannot be told\", \"detail\": \"its state in the registry cannot be read\"", 0},
        {"greyscale, with the hotkey", with_filter(0, 1), plain,
         "Colour filter: on (Grayscale): press Win+Ctrl+C, or " + filter_undo,
         filter + "\"on\", \"detail\": \"Grayscale\", \"undo\": \"press Win+Ctrl+C, or " + filter_undo +
             "\", \"resume\": null, \"colours\": true}",
         3},
        {"tritanopia, without the hotkey", with_filter(5, 0), plain,
         "Colour filter: on (Blue-yellow (tritanopia)): " + filter_undo,
         filter + "\"on\", \"detail\": \"Blue-yellow (tritanopia)\", \"undo\": \"use Settings", 3},
        {"a filter of a type not known", with_filter(9, 0), plain, "Colour filter: on: " + filter_undo,
         filter + "\"on\", \"detail\": null", 3},
        // One past the last type Windows names.
        {"a filter of type 6", with_filter(6, 0), plain, "Colour filter: on: " + filter_undo,
         filter + "\"on\", \"detail\": null", 3},
        // No hotkey value: the hotkey is not offered.
        {"greyscale, the hotkey not told", with_filter(0, -1), plain, "Colour filter: on (Grayscale): " + filter_undo,
         filter + "\"on\", \"detail\": \"Grayscale\", \"undo\": \"use Settings", 3},
    };
    for (const auto& c : cases) {
        // Starts afresh, so that no settings or recorded output of the case before leak into this
        // one.
        recording = RecordingDisplay{};
        recording.targets = {c.target};
        recording.colour_settings = c.settings;
        const CommandRun run = run_check(false);
        // There is one target, so its line ends at the first line break and all after it belongs
        // to the layers and the display's own markers.
        const std::size_t monitor_end = run.out.find('\n');
        // Must stop the test: npos + 1 wraps to 0, and the whole output would then be taken for
        // what follows the monitor.
        ASSERT_NE(monitor_end, std::string::npos) << c.name;
        const std::string after = run.out.substr(monitor_end + 1);
        // The programs are asked for only where a ramp is not neutral; a layer that colours the
        // screen does not lead to it.
        const std::string programs = c.status == 1 ? "[programs]" : "";
        // Being exact, this also pins the order of the calls and that a layer which is off prints
        // nothing: for the first case the rest is just "[settings][close]".
        EXPECT_EQ(after, programs + "[settings]" + (c.line.empty() ? "" : c.line + "\n") + "[close]") << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
        const CommandRun json = run_check(true);
        // The fragment stops where the case stops caring, so on failure the whole document is
        // printed to compare by eye.
        EXPECT_NE(json.out.find(c.document), std::string::npos) << c.name << ": " << json.out;
        EXPECT_NE(json.out.find("\"status\": " + std::to_string(c.status)), std::string::npos) << c.name;
    }
}

// Whether the system loads calibrations is asked only where a monitor's
// profile has one, and said where it does not: a line, never a status.
TEST(CheckCommand, SaysWhereTheSystemDoesNotLoadCalibrations)
{
    const GammaRamp neutral = identity();
    const auto calibrated = profile_bytes("Desk D65", 0x10000, 0xcccd);
    const auto plain = profile_bytes("Plain sRGB");
    // Takes the bytes by reference and keeps a pointer to them, so it must be given a vector that
    // lives on, as the two above do, never a temporary. The ramp is neutral in each case.
    const auto target_with = [&](const std::vector<unsigned char>& bytes) {
        return GammaTarget{.name = "DISPLAY1", .monitor = "DISPLAY1", .size = 256, .ramp = neutral.red(),
                           .profile = {bytes.data(), bytes.size(), nullptr, "C:\\desk.icm", false, nullptr}};
    };
    // The whole line with its line break, so that a change in the advice or its ending fails the
    // test.
    const std::string off_line =
        "Calibration loading: off (calibrations are lost at sign-in): switch on \"Use Windows display "
        "calibration\" in Color Management (see README.txt)\n";
    const std::string loading = layer_start("calibration loading", "Calibration loading");
    // loads is 0 for off, 1 for on and -1 where it cannot be told; only 0 beside a calibration
    // prints a line. The last case has no layer of its own to look for, so its document names the
    // colour filter's, which is there regardless.
    const struct {
        const char* name;
        const std::vector<unsigned char>* profile;
        int loads;
        bool said;
        std::string document;
    } cases[] = {
        {"off, with a calibration", &calibrated, 0, true,
         loading + "\"off\", \"detail\": \"calibrations are lost at sign-in\""},
        {"on, with a calibration", &calibrated, 1, false,
         loading + "\"on\", \"detail\": null, \"undo\": null, \"resume\": null, \"colours\": false}"},
        {"cannot be told, with a calibration", &calibrated, -1, false, loading + "\"cannot be told\""},
        {"off, without a calibration: not asked", &plain, 0, false, "\"Colour filter\""},
    };
    for (const auto& c : cases) {
        recording = RecordingDisplay{};
        recording.targets = {target_with(*c.profile)};
        // Set by hand, since these settings do not come from kept(); the other fields stay at
        // their defaults.
        recording.colour_settings.kept = true;
        recording.loads_calibrations = c.loads;
        const CommandRun run = run_check(false);
        // Searches for different text by case: the full line where it is due, else just its
        // heading, so that no wording of it slips through where nothing should be said.
        EXPECT_EQ(run.out.find(c.said ? off_line : "Calibration loading") != std::string::npos, c.said)
            << c.name << ": " << run.out;
        // Holds for the first case too, where loading is off: that is told but does not change the
        // status.
        EXPECT_EQ(run.status, 0) << c.name;
        const CommandRun json = run_check(true);
        EXPECT_NE(json.out.find(c.document), std::string::npos) << c.name << ": " << json.out;
        // Asked only beside a calibration.
        EXPECT_EQ(json.out.find("\"Calibration loading\"") != std::string::npos, c.profile == &calibrated) << c.name;
    }
}

}  // namespace

#endif
