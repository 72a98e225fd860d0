// What the system keeps apart from the ramps (Night light, the colour
// filters, calibration loading), as a check on the recording display says
// it: one line each after the monitors', the document's layers, and the
// status: 3 where the ramps are neutral but a layer colours the screen.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "check_command.h"
#include "night_light/night_light_blobs.h"
#include "profile_bytes.h"
#include "recording_display.h"

namespace {

// Passing null for a blob gives a null pointer with length 0, which the cases use for a value that
// was never set. The result points into the caller's bytes and copies nothing, so these must
// outlive each run of the check.
ColourSettings kept(const Bytes* state, const Bytes* settings, int minutes)
{
    ColourSettings made;
    made.kept = true;
    made.night_light_state = state ? state->data() : nullptr;
    made.night_light_state_length = state ? state->size() : 0;
    made.night_light_settings = settings ? settings->data() : nullptr;
    made.night_light_settings_length = settings ? settings->size() : 0;
    // Minutes since local midnight decide a schedule. With sunset 19:23 (1163) and sunrise 07:12
    // (432), 21 * 60 = 1260 falls inside the night and 12 * 60 = 720 outside it.
    made.local_minutes = minutes;
    return made;
}

// Builds on settings without Night light blobs, so the filter's line is the only one a case can
// expect. The hotkey is 1 where it is on, 0 where it is off and -1 where it is not told; only 1
// puts Win+Ctrl+C into the undo text.
ColourSettings with_filter(int type, int hotkey)
{
    ColourSettings made = kept(nullptr, nullptr, 0);
    made.filter_active = 1;
    made.filter_type = type;
    made.filter_hotkey = hotkey;
    return made;
}

constexpr const char* night_light_undo =
    "switch it off in Settings > System > Display > Night light (start ms-settings:nightlight)";

// Each case runs the check twice on the same recorded display, once as text and once as JSON. The
// text after the monitor's line is compared whole, while the JSON is only searched for a fragment.
TEST(CheckCommand, NamesWhatTheSystemKeepsApartFromTheRamps)
{
    const GammaRamp neutral = identity();
    const GammaRamp dark = without_red();
    const GammaTarget plain{.name = "\\\\.\\DISPLAY1", .monitor = "\\\\.\\DISPLAY1", .size = 256,
                            .ramp = neutral.red()};
    // Differs from the plain target in its ramp alone, so a status of 1 can come from nothing
    // else.
    GammaTarget tinted = plain;
    tinted.ramp = dark.red();
    // Serves as the settings blob that cannot be read. The state blob beside it says off, yet the
    // line expected is "cannot be told", with no undo and status 0: not knowing is not reported as
    // a coloured screen.
    Bytes cut = example;
    cut.resize(30);
    // The undo follows the state and its detail after a colon. It is also expected for "scheduled,
    // off now", where the status stays 0.
    const std::string on_undo = std::string(": ") + night_light_undo;
    const struct {
        const char* name;
        ColourSettings settings;
        GammaTarget target;
        std::string line;  // after the monitor's, empty for none
        // A fragment of the JSON, which may stop in the middle of a value, as "switch it off"
        // does, so that long undo texts need not be repeated.
        std::string document;
        // A ramp that is not neutral outranks a layer: with Night light on beside the tinted ramp
        // the status is 1, not 3.
        int status;
    } cases[] = {
        {"never set", kept(nullptr, nullptr, 600), plain, "",
         "\"night_light\": {\"state\": \"off\", \"detail\": null, \"undo\": null}, \"colour_filter\": {\"state\": "
         "\"off\", \"detail\": null, \"undo\": null}, \"calibration_loading\": null",
         0},
        {"switched on", kept(&state_on, &example, 600), plain, "Night light: on (2790 K, 01:15 to 00:00)" + on_undo,
         "\"night_light\": {\"state\": \"on\", \"detail\": \"2790 K, 01:15 to 00:00\", \"undo\": \"switch it off",
         3},
        {"on by its schedule", kept(&state_off, &sunset, 21 * 60), plain,
         "Night light: on by its schedule (4500 K, sunset 19:23 to sunrise 07:12)" + on_undo,
         "{\"state\": \"on by its schedule\", \"detail\": \"4500 K, sunset 19:23 to sunrise 07:12\"", 3},
        {"scheduled, off now", kept(&state_off, &sunset, 12 * 60), plain,
         "Night light: scheduled, off now (4500 K, sunset 19:23 to sunrise 07:12)" + on_undo,
         "{\"state\": \"scheduled, off now\"", 0},
        {"switched on, beside a ramp not neutral", kept(&state_on, nullptr, 600), tinted, "Night light: on" + on_undo,
         "{\"state\": \"on\", \"detail\": null", 1},
        {"a blob that cannot be read", kept(&state_off, &cut, 600), plain, "Night light: cannot be told",
         "{\"state\": \"cannot be told\", \"detail\": null, \"undo\": null}", 0},
        {"greyscale, with the hotkey", with_filter(0, 1), plain,
         "Colour filter: on (greyscale): press Win+Ctrl+C, or use Settings > Accessibility > Color filters",
         "\"colour_filter\": {\"state\": \"on\", \"detail\": \"greyscale\", \"undo\": \"press Win+Ctrl+C, or use "
         "Settings > Accessibility > Color filters\"}",
         3},
        {"tritanopia, without the hotkey", with_filter(5, 0), plain,
         "Colour filter: on (tritanopia): use Settings > Accessibility > Color filters",
         "{\"state\": \"on\", \"detail\": \"tritanopia\", \"undo\": \"use Settings", 3},
        {"a filter of a type not known", with_filter(9, 0), plain,
         "Colour filter: on: use Settings > Accessibility > Color filters", "{\"state\": \"on\", \"detail\": null",
         3},
        // One past the last type Windows names.
        {"a filter of type 6", with_filter(6, 0), plain, "Colour filter: on: use Settings > Accessibility > Color filters",
         "{\"state\": \"on\", \"detail\": null", 3},
        // No hotkey value: the hotkey is not offered.
        {"greyscale, the hotkey not told", with_filter(0, -1), plain,
         "Colour filter: on (greyscale): use Settings > Accessibility > Color filters",
         "{\"state\": \"on\", \"detail\": \"greyscale\", \"undo\": \"use Settings", 3},
    };
    for (const auto& c : cases) {
        // The recording is shared by all tests, so it starts afresh here; otherwise settings from
        // the case before would leak into this one.
        recording = RecordingDisplay{};
        recording.targets = {c.target};
        recording.colour_settings = c.settings;
        const CommandRun run = run_check(false);
        // There is one target, so the first line feed ends the monitor's part, and what follows
        // belongs to the layers.
        const std::size_t monitor_end = run.out.find('\n');
        ASSERT_NE(monitor_end, std::string::npos) << c.name;
        const std::string after = run.out.substr(monitor_end + 1);
        // The marks in brackets are the recording's own. The one for programs is expected only
        // where a ramp is not neutral, and before the settings are asked for.
        const std::string programs = c.status == 1 ? "[programs]" : "";
        // Comparing the whole rest also fixes the order and rules out extra lines: "never set"
        // must leave exactly "[settings][close]".
        EXPECT_EQ(after, programs + "[settings]" + (c.line.empty() ? "" : c.line + "\n") + "[close]") << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
        const CommandRun json = run_check(true);
        EXPECT_NE(json.out.find(c.document), std::string::npos) << c.name << ": " << json.out;
        // The number in the document must agree with the exit status of the text run.
        EXPECT_NE(json.out.find("\"status\": " + std::to_string(c.status)), std::string::npos) << c.name;
    }
}

// Whether the system loads calibrations is asked only where a monitor's
// profile has one, and said where it does not: a line, never a status.
TEST(CheckCommand, SaysWhereTheSystemDoesNotLoadCalibrations)
{
    // A neutral ramp in every case keeps the monitor from adding a status of its own.
    const GammaRamp neutral = identity();
    // The two further arguments give this profile its calibration; the plain one is made without
    // them and so has none.
    const auto calibrated = profile_bytes("Desk D65", 0x10000, 0xcccd);
    const auto plain = profile_bytes("Plain sRGB");
    // The target holds a pointer to the profile's bytes, so it takes them by reference from the
    // two vectors above, which live until the test ends.
    const auto target_with = [&](const std::vector<unsigned char>& bytes) {
        return GammaTarget{.name = "DISPLAY1", .monitor = "DISPLAY1", .size = 256, .ramp = neutral.red(),
                           .profile = {bytes.data(), bytes.size(), nullptr, "C:\\desk.icm", false, nullptr}};
    };
    const std::string off_line =
        "Calibration loading: off (calibrations are lost at sign-in): switch on \"Use Windows display "
        "calibration\" in Color Management (see README.txt)\n";
    const struct {
        const char* name;
        const std::vector<unsigned char>* profile;
        // 0 is off, 1 is on and -1 cannot be told. Only 0 together with a calibration brings the
        // line.
        int loads;
        bool said;
        const char* document;
    } cases[] = {
        {"off, with a calibration", &calibrated, 0, true,
         "\"calibration_loading\": {\"state\": \"off\", \"detail\": \"calibrations are lost at sign-in\""},
        {"on, with a calibration", &calibrated, 1, false,
         "\"calibration_loading\": {\"state\": \"on\", \"detail\": null, \"undo\": null}"},
        {"cannot be told, with a calibration", &calibrated, -1, false,
         "\"calibration_loading\": {\"state\": \"cannot be told\""},
        {"off, without a calibration: not asked", &plain, 0, false, "\"calibration_loading\": null"},
    };
    for (const auto& c : cases) {
        recording = RecordingDisplay{};
        recording.targets = {target_with(*c.profile)};
        // Nothing else is set, so neither Night light nor a filter is there to raise the status.
        recording.colour_settings.kept = true;
        recording.loads_calibrations = c.loads;
        const CommandRun run = run_check(false);
        // Where the line is due it is sought whole; where it is not, its opening words alone are
        // sought, so that no wording of it gets through. With loading on, nothing is found, and
        // false equals the expected false.
        EXPECT_EQ(run.out.find(c.said ? off_line : "Calibration loading") != std::string::npos, c.said)
            << c.name << ": " << run.out;
        EXPECT_EQ(run.status, 0) << c.name;
        const CommandRun json = run_check(true);
        EXPECT_NE(json.out.find(c.document), std::string::npos) << c.name << ": " << json.out;
    }
}

}  // namespace
