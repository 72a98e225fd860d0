/*
 * Runs the check against a recording display and compares what it writes, its exit status and what
 * it asked of the display. A test fills the global `recording` with targets, calls run_check for
 * the lines or the JSON document, and reads the result back. In the lines, bracketed marks such as
 * [open] and [close] stand among the words, so one string comparison also fixes the order of the
 * calls. platform_marks adapts the expected marks to the platform. The later tests cover a choice
 * of monitors, programs that set the ramp again and output properties.
 */
#include "check_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ramp_resample.h"
#include "recording_display.h"

namespace {

// A single table covers the wording, the order of the calls and the status, because they depend on
// each other: the same ramp decides the status when it belongs to a monitor and does not when its
// CRTC drives nothing or Windows maps the colours itself.
TEST(CheckCommand, OneLineAMonitorAndAStatusAsAPersonSeesIt)
{
    // A target holds only a pointer to its ramp's entries, so these ramps and the vectors below
    // have to live until the last case has run.
    const GammaRamp neutral = identity();
    const GammaRamp dark = without_red();
    // What X servers and Windows load themselves: entries k * 256.
    GammaRamp server_default = identity();
    // k runs through the three channels back to back, hence the modulo. The top entry becomes 255
    // * 256 = 65280, which is 255 below full scale: the "off by at most 255" of the server's case.
    for (std::size_t k = 0; k < 3 * GammaRamp::size; ++k)
        server_default.entries[k] = static_cast<std::uint16_t>(k % GammaRamp::size * 256);
    // `name` is what the lines show; `monitor` is the bare name, without the CRTC.
    const GammaTarget neutral_one{.name = "DP-1 (CRTC 0x3f)", .monitor = "DP-1", .size = 256, .ramp = neutral.red()};
    const GammaTarget dark_one{.name = "HDMI-1 (CRTC 0x40)", .monitor = "HDMI-1", .size = 256, .ramp = dark.red()};
    // No size and no ramp are given, which is how a display without a gamma ramp looks; it gets a
    // line of its own but does not spoil the status of a neutral neighbour.
    const GammaTarget without{.name = "\\\\.\\DISPLAY3", .monitor = "\\\\.\\DISPLAY3"};
    const GammaTarget server_one{.name = "DUMMY0 (CRTC 0x3e)", .size = 256, .ramp = server_default.red()};
    // CRTCs that drive nothing share one line and never decide the status.
    const GammaTarget off_neutral{.name = "CRTC 0x45 (off)", .size = 256, .drives_monitor = false,
                                  .ramp = neutral.red()};
    // The counterpart of off_neutral: together they show that a tinted ramp nobody sees is counted
    // in the shared line, while the status stays 0.
    const GammaTarget off_dark{.name = "CRTC 0x46 (off)", .size = 256, .drives_monitor = false, .ramp = dark.red()};
    // A 1024-entry ramp is judged against the identity fitted to 1024.
    std::vector<std::uint16_t> fitted(3 * 1024), nudged(3 * 1024);
    // The expected identity is made with the same fitting that a reset uses, so a ramp just loaded
    // at this size has to read as exact, with no rounding difference left over.
    resample_ramp(neutral, fitted.data(), 1024);
    nudged = fitted;
    // Entry 5 of the third channel, one step up. It is found only if the channels are taken as
    // 1024 entries apart, and it has to turn "exact" into "near ... (off by at most 1)" without
    // changing the status.
    ++nudged[2 * 1024 + 5];
    const GammaTarget fitted_one{.name = "DP-2 (CRTC 0x41)", .size = 1024, .ramp = fitted.data()};
    const GammaTarget nudged_one{.name = "DP-3 (CRTC 0x42)", .size = 1024, .ramp = nudged.data()};
    const struct {
        const char* name;
        // False leaves the recording display without a display: the run then ends after [open],
        // with nothing listed and nothing to close.
        bool readable;
        std::vector<GammaTarget> targets;
        // In this table [programs] is expected just in the cases of status 1, where a search for
        // what sets the ramp is worth it; {programs} stands in the other cases that have a ramp.
        // With no ramp at all both are absent, and so is [settings].
        const char* out;
        // With two unreadable monitors this line names the first and counts the other, "(and 1
        // more monitor)", while `out` still has a line for each.
        const char* err;
        // 0 when the monitors that count are neutral, 1 when one of them is not, 2 when a ramp
        // could not be read or there was none to read. An unreadable monitor gives 2 even beside a
        // neutral one.
        int status;
    } cases[] = {
        {"all neutral", true, {neutral_one, without},
         "[open][list][desktop]DP-1 (CRTC 0x3f): 256 entries, exact identity\n"
         "\\\\.\\DISPLAY3: no gamma ramp\n{programs}[settings][close]",
         "", 0},
        {"one not", true, {neutral_one, dark_one},
         "[open][list][desktop]DP-1 (CRTC 0x3f): 256 entries, exact identity\n"
         "HDMI-1 (CRTC 0x40): 256 entries, not the identity: tinted, off by up to 65535 at input "
         "100%, top red 0% green 100% blue 100%\n[programs][settings][close]",
         "", 1},
        {"as the server left it", true, {server_one},
         "[open][list][desktop]DUMMY0 (CRTC 0x3e): 256 entries, near the identity (off by at most 255)\n{programs}[settings][close]",
         "", 0},
        {"off CRTCs, one not neutral", true, {off_neutral, neutral_one, off_dark},
         "[open][list][desktop]DP-1 (CRTC 0x3f): 256 entries, exact identity\n"
         "2 CRTCs that drive no monitor: 1 not neutral (a reset loads the identity there too)\n{programs}[settings][close]",
         "", 0},
        {"an off CRTC, neutral, beside a monitor that is not", true, {dark_one, off_neutral},
         "[open][list][desktop]HDMI-1 (CRTC 0x40): 256 entries, not the identity: tinted, off by up to 65535 "
         "at input 100%, top red 0% green 100% blue 100%\n1 CRTC that drives no monitor: neutral\n[programs][settings][close]",
         "", 1},
        {"1024 entries", true, {fitted_one, nudged_one},
         "[open][list][desktop]DP-2 (CRTC 0x41): 1024 entries, exact identity\n"
         "DP-3 (CRTC 0x42): 1024 entries, near the identity (off by at most 1)\n{programs}[settings][close]",
         "", 0},
        {"one unreadable, the others told", true,
         {neutral_one,
          {.name = "HDMI-1 (CRTC 0x40)", .monitor = "HDMI-1", .crtc = 0x40, .size = 256, .unreadable = "X error 8"},
          {.name = "DP-2 (CRTC 0x41)", .monitor = "DP-2", .crtc = 0x41, .size = 256, .unreadable = "X error 8"}},
         "[open][list][desktop]DP-1 (CRTC 0x3f): 256 entries, exact identity\n"
         "HDMI-1 (CRTC 0x40): could not be read: X error 8\n"
         "DP-2 (CRTC 0x41): could not be read: X error 8\n{programs}[settings][close]",
         "gamma-reset: could not read the gamma ramps: HDMI-1 (CRTC 0x40): X error 8 (and 1 more monitor)\n", 2},
        {"no display", false, {}, "[open]", "gamma-reset: could not read the gamma ramps: no display here\n", 2},
        // Where Windows maps colours itself the line says so, whatever the
        // ramp, and the ramp does not decide the status, as for a reset.
        {"HDR and automatic colour management", true,
         {{.name = "\\\\.\\DISPLAY1", .size = 256, .ramp = neutral.red(), .colour = ColourMode::hdr},
          {.name = "\\\\.\\DISPLAY2", .size = 256, .ramp = dark.red(), .colour = ColourMode::auto_colour},
          {.name = "\\\\.\\DISPLAY3", .size = 256, .ramp = neutral.red(), .colour = ColourMode::off}},
         "[open][list][desktop]\\\\.\\DISPLAY1: 256 entries, exact identity; HDR on: Windows maps colours itself, the ramp "
         "is not all you see\n"
         "\\\\.\\DISPLAY2: 256 entries, not the identity: tinted, off by up to 65535 at input 100%, top red 0% "
         "green 100% blue 100%; automatic colour management on: Windows maps colours itself, the ramp is not "
         "all you see\n"
         "\\\\.\\DISPLAY3: 256 entries, exact identity\n{programs}[settings][close]",
         "", 0},
        {"none has a ramp", true, {without}, "[open][list][desktop]\\\\.\\DISPLAY3: no gamma ramp\n[close]",
         "gamma-reset: could not read the gamma ramps: no monitor has a gamma ramp\n", 2},
    };
    for (const auto& c : cases) {
        // Cases built on CRTCs are left out where the platform has none; the others run
        // everywhere.
        if (!platform_has_crtcs && has_crtcs(c.targets))
            continue;
        // `recording` is shared by the tests, so it starts afresh for each case; otherwise the
        // loads, the request and the targets of an earlier run would be judged here.
        recording = RecordingDisplay{};
        recording.has_display = c.readable;
        recording.targets = c.targets;
        const CommandRun run = run_check(false);
        EXPECT_EQ(run.out, platform_marks(c.out)) << c.name;
        EXPECT_EQ(run.err, c.err) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
        // A check only reads: even where a ramp is far off, nothing may be loaded.
        EXPECT_EQ(recording.loads, 0) << c.name << ": a check loaded a ramp";
        // Without a display the run stops before anything is listed, so there is no request to
        // judge; otherwise both the ramps and the profiles must have been asked for.
        EXPECT_TRUE(!c.readable || (recording.request.ramps && recording.request.profiles)) << c.name;
        // Expected in every case, those of status 0 included: the start of the failure line and
        // its status have to be handed to the display whether or not the run then fails.
        EXPECT_EQ(recording.failure_line_start, "gamma-reset: could not read the gamma ramps: ") << c.name;
        EXPECT_EQ(recording.failure_status, 2) << c.name;
    }
}

// Both streams into one log, as `gamma-reset --check >log 2>&1` makes it,
// with standard error unbuffered as it is: the lines written before a
// failure stand before its reason.
TEST(CheckCommand, AFailureComesAfterTheLinesBeforeIt)
{
    const std::string path = testing::TempDir() + "check-log";
    // The files are opened for appending, so a log left by an earlier run would stand before this
    // one's lines.
    std::remove(path.c_str());
    // Two streams on one file each keep a position of their own. In append mode every write goes
    // to the current end, so neither overwrites the other, and binary mode keeps the line feeds as
    // single bytes on Windows too.
    std::FILE* out = std::fopen(path.c_str(), "ab");
    std::FILE* err = std::fopen(path.c_str(), "ab");
    ASSERT_TRUE(out && err);
    // This has to come before anything else is done with the stream. `out` keeps its buffer, so
    // the order in the log holds only if the lines in it are flushed before the reason is written.
    std::setvbuf(err, nullptr, _IONBF, 0);
    recording = RecordingDisplay{};
    recording.targets = {{.name = "\\\\.\\DISPLAY3"}};
    // The display's marks go into the same stream as the lines, which puts [close] into the log
    // after the reason.
    recording.log = out;
    // Called directly, not through run_check, because the test needs streams of its own that share
    // a file.
    EXPECT_EQ(run_gamma_check(out, err, command_line_of(Request::check)), 2);
    // Closing writes out what is still buffered, so it has to come before the log is read.
    std::fclose(out);
    std::fclose(err);
    std::FILE* log = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(log);
    EXPECT_EQ(contents(log), platform_marks("[open][list][desktop]\\\\.\\DISPLAY3: no gamma ramp\n"
                                            "gamma-reset: could not read the gamma ramps: no monitor has a gamma ramp\n"
                                            "[close]"));
    std::remove(path.c_str());
}

// The document for scripts: every key of every monitor, ASCII only.
TEST(CheckCommand, OneJsonDocumentForScripts)
{
    GammaRamp neutral, dimmed;
    build_linear_ramp(neutral);
    build_linear_ramp(dimmed);
    // The integer division makes the top 65535 / 2 = 32767, which is 32768 below full scale: the
    // document's largest_difference, at a brightness of 50.
    for (auto& entry : dimmed.entries)
        entry = static_cast<std::uint16_t>(entry / 2);
    // What X servers load themselves: entries k * 256.
    GammaRamp near = neutral;
    // The top entry, 65280 of 65535, is 99.6 %, which the document rounds to a brightness of 100
    // although the state is "near" and the largest difference 255.
    for (std::size_t k = 0; k < 3 * GammaRamp::size; ++k)
        near.entries[k] = static_cast<std::uint16_t>(k % GammaRamp::size * 256);
    const struct {
        const char* name;
        bool readable;
        std::vector<GammaTarget> targets;
        // The whole document, compared byte for byte. `unused_crtcs` is null in the cases whose
        // targets have no CRTC, and an object where they have one, even with a count of 0. A CRTC
        // that drives nothing appears there and not among the monitors.
        const char* document;
        // The exit status, which is also the number under "status" in the document, so a script
        // may use either.
        int status;
    } cases[] = {
        {"X11", true,
         {{.name = "DP-1 (CRTC 0x3e)", .monitor = "DP-1", .screen = 0, .crtc = 0x3e, .size = 256,
           .ramp = neutral.red()},
          {.name = "caf\xc3\xa9 \"1\" (CRTC 0x3f)", .monitor = "caf\xc3\xa9 \"1\"", .screen = 1, .crtc = 0x3f,
           .size = 256, .ramp = dimmed.red()},
          {.name = "CRTC 0x40 (off)", .screen = 0, .crtc = 0x40, .size = 256, .drives_monitor = false,
           .ramp = dimmed.red()}},
         "{\"version\": 4, \"monitors\": [\n"
         "  {\"name\": \"DP-1\", \"description\": null, \"screen\": 0, \"crtc\": \"0x3e\", \"size\": 256, \"state\": \"exact\", "
         "\"largest_difference\": 0, \"brightness\": [100, 100, 100], \"gamma\": [1.00, 1.00, 1.00], "
         "\"error\": null, \"hdr\": null, \"profile\": null},\n"
         "  {\"name\": \"caf\\u00e9 \\\"1\\\"\", \"description\": null, \"screen\": 1, \"crtc\": \"0x3f\", \"size\": 256, "
         "\"state\": \"not\", \"largest_difference\": 32768, \"brightness\": [50, 50, 50], "
         "\"gamma\": [1.00, 1.00, 1.00], \"error\": null, \"hdr\": null, \"profile\": null}],\n"
         " \"status\": 1, \"unused_crtcs\": {\"count\": 1, \"all_neutral\": false}, \"error\": null, "
         "\"layers\": []}\n",
         1},
        {"Windows", true,
         {{.name = "\\\\.\\DISPLAY1 (Monitor)", .monitor = "\\\\.\\DISPLAY1", .description = "Monitor", .size = 256, .ramp = neutral.red(),
           .colour = ColourMode::hdr},
          {.name = "\\\\.\\DISPLAY2", .monitor = "\\\\.\\DISPLAY2", .colour = ColourMode::auto_colour},
          {.name = "\\\\.\\DISPLAY3", .monitor = "\\\\.\\DISPLAY3", .colour = ColourMode::off}},
         "{\"version\": 4, \"monitors\": [\n"
         "  {\"name\": \"\\\\\\\\.\\\\DISPLAY1\", \"description\": \"Monitor\", \"screen\": null, \"crtc\": null, \"size\": 256, "
         "\"state\": \"exact\", \"largest_difference\": 0, \"brightness\": [100, 100, 100], "
         "\"gamma\": [1.00, 1.00, 1.00], \"error\": null, \"hdr\": \"on\", \"profile\": null},\n"
         "  {\"name\": \"\\\\\\\\.\\\\DISPLAY2\", \"description\": null, \"screen\": null, \"crtc\": null, \"size\": 0, "
         "\"state\": \"no ramp\", \"largest_difference\": null, \"brightness\": null, \"gamma\": null, "
         "\"error\": null, \"hdr\": \"auto colour\", \"profile\": null},\n"
         "  {\"name\": \"\\\\\\\\.\\\\DISPLAY3\", \"description\": null, \"screen\": null, \"crtc\": null, \"size\": 0, "
         "\"state\": \"no ramp\", \"largest_difference\": null, \"brightness\": null, \"gamma\": null, "
         "\"error\": null, \"hdr\": \"off\", \"profile\": null}],\n"
         " \"status\": 0, \"unused_crtcs\": null, \"error\": null, \"layers\": []}\n",
         0},
        {"no display", false, {},
         "{\"version\": 4, \"monitors\": [],\n"
         " \"status\": 2, \"unused_crtcs\": null, \"error\": \"no display here\", \"layers\": []}\n",
         2},
        // The only display, unreadable: status 2, and the reason.
        {"the only display unreadable", true,
         {{.name = "\\\\.\\DISPLAY1", .monitor = "\\\\.\\DISPLAY1", .size = 256, .unreadable = "Access is denied"}},
         "{\"version\": 4, \"monitors\": [\n"
         "  {\"name\": \"\\\\\\\\.\\\\DISPLAY1\", \"description\": null, \"screen\": null, \"crtc\": null, \"size\": 256, "
         "\"state\": \"unreadable\", \"largest_difference\": null, \"brightness\": null, \"gamma\": null, "
         "\"error\": \"Access is denied\", \"hdr\": null, \"profile\": null}],\n"
         " \"status\": 2, \"unused_crtcs\": null, \"error\": \"\\\\\\\\.\\\\DISPLAY1: Access is denied\", \"layers\": []}\n",
         2},
        // Names from outside: a character past the first plane as a
        // surrogate pair; bytes that are no UTF-8 (cut short, overlong, a
        // surrogate, past U+10FFFF) each as U+FFFD; a near ramp is "near".
        {"names of any bytes", true,
         {{.name = "a", .monitor = "\xf0\x9f\x96\xa5 \xe2\x80 \xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80", .screen = 0,
           .crtc = 0x3e, .size = 256, .ramp = near.red()}},
         "{\"version\": 4, \"monitors\": [\n"
         "  {\"name\": \"\\ud83d\\udda5 \\ufffd\\ufffd \\ufffd\\ufffd \\ufffd\\ufffd\\ufffd "
         "\\ufffd\\ufffd\\ufffd\\ufffd\", \"description\": null, \"screen\": 0, \"crtc\": \"0x3e\", \"size\": 256, \"state\": \"near\", "
         "\"largest_difference\": 255, \"brightness\": [100, 100, 100], \"gamma\": [1.00, 1.00, 1.00], "
         "\"error\": null, \"hdr\": null, \"profile\": null}],\n"
         " \"status\": 0, \"unused_crtcs\": {\"count\": 0, \"all_neutral\": true}, \"error\": null, \"layers\": []}\n",
         0},
    };
    for (const auto& c : cases) {
        // As for the lines, cases with CRTCs run only where the platform has them.
        if (!platform_has_crtcs && has_crtcs(c.targets))
            continue;
        recording = RecordingDisplay{};
        recording.has_display = c.readable;
        recording.targets = c.targets;
        const CommandRun run = run_check(true);
        // No platform_marks here: the document must be all there is on standard output, with no
        // mark of the display in it, or it would not parse.
        EXPECT_EQ(run.out, c.document) << c.name;
        EXPECT_EQ(run.status, c.status) << c.name;
        // The one line on standard error stays.
        EXPECT_EQ(run.err.empty(), run.status != 2) << c.name;
    }
}

}  // namespace

namespace {

// A check of the monitors chosen: only theirs are read, and a name that is
// no monitor's is the command line's mistake, in the lines and the
// document alike.
TEST(CheckCommand, ReadsTheChosenMonitorsAndRefusesAnUnknownName)
{
    const GammaRamp neutral = identity();
    recording = RecordingDisplay{};
    recording.targets = {{.name = "DP-1 (CRTC 0x3f)", .monitor = "DP-1", .size = 256, .ramp = neutral.red()},
                         {.name = "HDMI-1 (CRTC 0x40)", .monitor = "HDMI-1", .size = 256, .ramp = neutral.red()}};
    // The choice is made by the bare monitor name, while the line still shows the full one with
    // its CRTC. DP-1 must not appear at all.
    CommandRun run = run_check(false, {"HDMI-1"});
    EXPECT_EQ(run.out,
              platform_marks("[open][list][desktop]HDMI-1 (CRTC 0x40): 256 entries, exact identity\n{programs}[settings][close]"));
    EXPECT_EQ(run.status, 0);
    // The same two targets again. The monitors have to be listed before a name can be called
    // unknown, so [list] is expected, but neither the desktop nor the programs are asked, and the
    // display is still closed.
    run = run_check(false, {"HDMI-2"});
    EXPECT_EQ(run.out, "[open][list][close]");
    EXPECT_EQ(run.err, "gamma-reset: no monitor is named \"HDMI-2\"; the monitors are: DP-1, HDMI-1\n");
    EXPECT_EQ(run.status, 2);
    // In the document the same sentence becomes "error", with its quotes escaped, and no monitor
    // is listed, though two are there.
    run = run_check(true, {"HDMI-2"});
    EXPECT_EQ(run.out, "{\"version\": 4, \"monitors\": [],\n \"status\": 2, \"unused_crtcs\": null, \"error\": \"no "
                       "monitor is named \\\"HDMI-2\\\"; the monitors are: DP-1, HDMI-1\", \"layers\": []}\n");
}

}  // namespace

namespace {

// Where a ramp is not neutral, the programs that set it again are looked
// for and named after the monitors, each with what stops it; where every
// ramp is neutral, only those --all toggled off.
TEST(CheckCommand, NamesTheProgramsThatSetTheRampAgain)
{
#ifdef _WIN32
    // The name has to be one the check knows on this platform, and the way to stop it differs: the
    // process id is part of the command only where `kill` exists.
    const std::string name = "flux.exe", undo = "quit it, or end it in Task Manager";
#else
    const std::string name = "redshift", undo = "stop it (kill 4242)";
#endif
    const GammaRamp dark = without_red();
    const GammaRamp neutral = identity();
    recording = RecordingDisplay{};
    // The first process is unknown to the check and must stay out of the output; the second is the
    // one to be named, with its process id.
    recording.programs = {{"not-one-of-them", 7, nullptr}, {name.c_str(), 4242, nullptr}};
    recording.targets = {{.name = "DP-1", .monitor = "DP-1", .size = 256, .ramp = dark.red()}};
    CommandRun run = run_check(false);
    EXPECT_EQ(run.out, platform_marks("[open][list][desktop]DP-1: 256 entries, not the identity: tinted, off by up to "
                                      "65535 at input 100%, top red 0% green 100% blue 100%\n[programs][settings]" +
                                      name + " (process 4242): running (it keeps setting the gamma ramp, so a reset "
                                      "will not last): " + undo + "\n[close]"));
    EXPECT_EQ(run.status, 1);
    run = run_check(true);
    // The same finding as a layer of the document: `monitor` is null because a program is not tied
    // to one, and `resume` is null because this program is running and has not been switched off.
    EXPECT_NE(run.out.find("\"layers\": [\n  {\"kind\": \"program\", \"name\": \"" + name +
                           "\", \"monitor\": null, \"process_id\": 4242, \"state\": \"running\", \"detail\": \"it "
                           "keeps setting the gamma ramp, so a reset will not last\", \"undo\": \"" +
                           undo + "\", \"resume\": null, \"colours\": true}]}"),
              std::string::npos)
        << run.out;
    // With neutral ramps, no process is looked through: only one that
    // gamma-reset --all toggled off, in its continuous mode, is named,
    // with the command that resumes it (Linux only, where programs have
    // such a toggle).
    recording.targets[0].ramp = neutral.red();
    // The program is still in the list of processes, so its absence from the output shows that the
    // neutral ramps alone keep it from being named.
    run = run_check(false);
    EXPECT_EQ(run.out, platform_marks("[open][list][desktop]DP-1: 256 entries, exact identity\n{programs}[settings][close]"));
    EXPECT_EQ(run.status, 0);
    recording.programs[1].arguments = " -l 0:0 -t 4500:4500";
    // One element of value 4242, the process id of the program above: that is how the check
    // recognises the one that was switched off.
    recording.switched_off.assign(1, 4242);
    run = run_check(false);
    // The mark [programs switched off] takes the place of the full search. Where the platform has
    // no desktops, the remembered process changes nothing and the monitor's line stands alone.
    EXPECT_EQ(run.out, platform_has_desktops
                           ? "[open][list][desktop]DP-1: 256 entries, exact identity\n[programs switched off][settings]" +
                                 name + " (process 4242): running (the ramps are neutral: its tint is off, by day or "
                                 "switched off): to resume it, run: kill -USR1 4242\n[close]"
                           : "[open][list]DP-1: 256 entries, exact identity\n[settings][close]");
    // A program that is running with its tint off does not count against the status.
    EXPECT_EQ(run.status, 0);
}

}  // namespace

namespace {

// Output properties that colour a monitor past its ramp are said on its
// line, with the command that undoes them; with every ramp neutral they
// make the status 3 (a reset does not help), beside a ramp that is not, 1.
// X11's alone: the Windows exe carries none of their words.
#ifndef _WIN32
TEST(CheckCommand, SaysWhatTheOutputsSetPastTheRamp)
{
    // The same plain target is copied with one property changed at a time, so what differs in the
    // output comes from that property or, in the last copy, from the ramp as well.
    const GammaRamp neutral = identity();
    const GammaRamp dark = without_red();
    const GammaTarget plain{.name = "DP-1 (CRTC 0x3e)", .monitor = "DP-1", .screen = 0, .crtc = 0x3e, .size = 256,
                            .ramp = neutral.red()};
    GammaTarget limited = plain, matrix = plain, limited_dark = plain;
    limited.broadcast_rgb = "Limited 16:235";
    matrix.colour_matrix = true;
    limited_dark.broadcast_rgb = "Limited 16:235";
    // Both at once: the line still has to carry the property's words, but the ramp decides, and
    // the status is 1 and not 3.
    limited_dark.ramp = dark.red();
    const std::string broadcast = "; Broadcast RGB is \"Limited 16:235\", which washes colours out: xrandr --output "
                                  "DP-1 --set \"Broadcast RGB\" Full";
    const struct {
        const char* name;
        GammaTarget target;
        // What the monitor's line must end in. `document` is likewise only a piece to be found in
        // the JSON, here the layer that tells the same property.
        std::string suffix;
        const char* document;
        int status;
    } cases[] = {
        {"neither", plain, "", "\"layers\": []", 0},
        {"Broadcast RGB limited", limited, broadcast,
         "\"layers\": [\n  {\"kind\": \"output property\", \"name\": \"Broadcast RGB\", \"monitor\": \"DP-1\", "
         "\"process_id\": null, \"state\": \"set\", \"detail\": \"Limited 16:235, which washes colours out\", "
         "\"undo\": \"xrandr --output DP-1 --set \\\"Broadcast RGB\\\" Full\", \"resume\": null, \"colours\": true}]",
         3},
        {"a colour matrix", matrix,
         "; a colour matrix (CTM) is set past the ramp: xrandr --output DP-1 --set CTM "
         "0,1,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,1",
         "\"name\": \"CTM\", \"monitor\": \"DP-1\", \"process_id\": null, \"state\": \"set\"", 3},
        {"limited, and a ramp not neutral", limited_dark, broadcast, "\"name\": \"Broadcast RGB\"", 1},
    };
    for (const auto& c : cases) {
        recording = RecordingDisplay{};
        recording.targets = {c.target};
        const CommandRun run = run_check(false);
        // The first line feed ends the line of the only monitor. The marks written before it are
        // on the same line, which is why only its end is compared.
        const std::size_t line_end = run.out.find('\n');
        ASSERT_NE(line_end, std::string::npos) << c.name;
        const std::string line = run.out.substr(0, line_end);
        EXPECT_EQ(line.substr(line.size() - c.suffix.size()), c.suffix) << c.name << ": " << line;
        EXPECT_EQ(run.status, c.status) << c.name;
        // A second run on the same recording, now for the document, which must tell the same
        // property and the same status as the lines did.
        const CommandRun json = run_check(true);
        EXPECT_NE(json.out.find(c.document), std::string::npos) << c.name << ": " << json.out;
        EXPECT_NE(json.out.find("\"status\": " + std::to_string(c.status)), std::string::npos) << c.name;
    }
}
#endif

}  // namespace
