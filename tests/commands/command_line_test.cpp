/*
 * Checks how the words of a command line become one request, with its flags, chosen monitors or
 * reason for refusal, and what the program then prints. Most cases go through a helper that builds
 * the arguments as a program receives them, and a table pairs them with the request expected.
 * Further tests cover the choice of monitors and its limit, the wording of refusals, and the
 * version and usage texts. Expectations that differ between Windows and other systems are chosen
 * when the tests are compiled.
 */
#include "command_line.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Puts the program's name in front and a null behind, as main receives them. The array is gone
// once this returns, so the result may point at the words themselves, which are literals here, but
// not into the array.
CommandLine read(std::initializer_list<const char*> arguments)
{
    std::vector<const char*> argv{"gamma-reset"};
    argv.insert(argv.end(), arguments);
    argv.push_back(nullptr);
    // The closing null is not counted: one word given makes an array of three and a count of 2.
    return read_command_line(static_cast<int>(argv.size() - 1), argv.data());
}

// A row gives the words, the request expected and the word a refusal must name. Order matters in
// several pairs: of "--version" and "--help" the first one wins, whereas "--help" wins over
// "--check" on either side.
TEST(CommandLine, OptionsAnywhereUnknownOnesRefusedPlainWordsIgnored)
{
    // On Windows the usual ways of asking for help, options in any letter
    // case and with "/"; elsewhere options are what they are spelled, and a
    // word starting with "/" is a plain word.
#ifdef _WIN32
    const Request windows_help = Request::help, windows_version = Request::version,
                  windows_check = Request::check, slash_help = Request::help,
                  slash_version = Request::version, slash_check = Request::check,
                  slash_word = Request::refused, slash_calibration = Request::reset;
    // There the start-up hands on a dash as UTF-8, and 0x96 or 0x97 alone
    // begins an ordinary character in some code pages.
    const Request cp1252_dash = Request::reset;
#else
    // Without the Windows rules "--HELP" is an unknown option and is refused, while "/help" is a
    // plain word and so leaves a reset. "/calibration" expects a reset on both sides, on Windows
    // as the option and elsewhere as a plain word.
    const Request windows_help = Request::refused, windows_version = Request::refused,
                  windows_check = Request::refused, slash_help = Request::reset,
                  slash_version = Request::reset, slash_check = Request::reset,
                  slash_word = Request::reset, slash_calibration = Request::reset;
    // Here a lone 0x96 or 0x97 before "check" counts as a mistyped dash, so the word is refused.
    const Request cp1252_dash = Request::refused;
#endif
    const struct {
        // The words behind each list live as long as the table, because its rows are initialised
        // in place with braces. A list copied out of it must not outlive it.
        std::initializer_list<const char*> arguments;
        Request expected;
        // Rows whose outcome depends on the system carry the word even where no refusal is
        // expected there; it is then not looked at.
        const char* refused;  // the argument named, where refused
    } cases[] = {
        {{}, Request::reset, nullptr},
        {{"--help"}, Request::help, nullptr},
        {{"-h"}, Request::help, nullptr},
        {{"--version"}, Request::version, nullptr},
        {{"--version", "--help"}, Request::version, nullptr},
        {{"--help", "--version"}, Request::help, nullptr},
        {{"--check"}, Request::check, nullptr},
        {{"--check", "--help"}, Request::help, nullptr},
        {{"--check", "--check"}, Request::check, nullptr},
        {{"now", "--check"}, Request::check, nullptr},
        // Plain words are what callers may always have passed.
        {{"reset", "42"}, Request::reset, nullptr},
        {{""}, Request::reset, nullptr},
        // A mistyped check must not reset the screen.
        {{"--chek"}, Request::refused, "--chek"},
        {{"-c"}, Request::refused, "-c"},
        {{"--check=yes"}, Request::refused, "--check=yes"},
        {{"--dry-run"}, Request::refused, "--dry-run"},
        {{"-v"}, Request::refused, "-v"},
        {{"-"}, Request::refused, "-"},
        {{"--check", "--json"}, Request::check, nullptr},
        {{"--json", "--check"}, Request::check, nullptr},
        {{"--json"}, Request::refused, "--json"},
        {{"--json", "now"}, Request::refused, "--json"},
        {{"--check", "--jsn"}, Request::refused, "--jsn"},
        // Help wins wherever it stands, over any refusal.
        {{"--help", "-x"}, Request::help, nullptr},
        {{"--chek", "--help"}, Request::help, nullptr},
        {{"--monitor", "--help"}, Request::help, nullptr},
        {{"--json", "--version"}, Request::version, nullptr},
        // An option's name without its dashes is a mistyped option; any
        // other word is still a plain word.
        {{"check"}, Request::refused, "check"},
        {{"Calibration"}, Request::refused, "Calibration"},
        {{"now", "json"}, Request::refused, "json"},
        {{"monitor:DISPLAY2"}, Request::refused, "monitor:DISPLAY2"},
        {{"monitor=DP-1"}, Request::refused, "monitor=DP-1"},
        {{"help"}, Request::refused, "help"},
        {{"version"}, Request::refused, "version"},
        {{"checker"}, Request::reset, nullptr},
        {{"monitors"}, Request::reset, nullptr},
        // "--" would have every word after it ignored: "-- --check" resets.
        {{"--"}, Request::refused, "--"},
        {{"--", "--check"}, Request::refused, "--"},
        {{"--calibration"}, Request::reset, nullptr},
        {{"--calibration", "--monitor", "DP-1"}, Request::reset, nullptr},
        {{"--check", "--calibration"}, Request::refused, "--calibration"},
        {{"--calibration", "--json"}, Request::refused, "--json"},
        {{"/calibration"}, slash_calibration, "/calibration"},
        // --all switches off what colours every monitor, and is no check.
        {{"--all"}, Request::all, nullptr},
        {{"--calibration", "--all"}, Request::all, nullptr},
        {{"--all", "--help"}, Request::help, nullptr},
        {{"--all", "--monitor", "DP-1"}, Request::refused, "--all"},
        {{"--monitor=DP-1", "--all"}, Request::refused, "--all"},
        {{"--all", "--check"}, Request::refused, "--all"},
        {{"--json", "--all"}, Request::refused, "--all"},
        {{"all"}, Request::refused, "all"},
        // --keep keeps what a reset loads: chosen monitors, calibrations.
        {{"--keep"}, Request::keep, nullptr},
        {{"--keep", "--calibration", "--monitor", "DP-1"}, Request::keep, nullptr},
        {{"--keep", "--check"}, Request::refused, "--keep"},
        {{"--json", "--keep"}, Request::refused, "--keep"},
        {{"--all", "--keep"}, Request::refused, "--keep"},
        {{"keep"}, Request::refused, "keep"},
        // What mail and word processors make of "--check": a mistyped
        // option, as UTF-8 and as CP1252 bytes, never a reset.
        {{"\xe2\x80\x94" "check"}, Request::refused, "\xe2\x80\x94" "check"},
        {{"\xe2\x80\x93" "check"}, Request::refused, "\xe2\x80\x93" "check"},
        {{"\xe2\x80\x93"}, Request::refused, "\xe2\x80\x93"},
        {{"\x97" "check"}, cp1252_dash, "\x97" "check"},
        {{"\x96" "check"}, cp1252_dash, "\x96" "check"},
        // Typographic quotes and other dashes, as word processors make
        // them, and a dash as code pages 437, 850 and 1252 read its UTF-8
        // (a batch file saved as UTF-8): never a reset.
        {{"\xe2\x80\x9c"}, Request::refused, "\xe2\x80\x9c"},
        {{"\xe2\x80\x9c--check\xe2\x80\x9d"}, Request::refused, "\xe2\x80\x9c--check\xe2\x80\x9d"},
        {{"\xc2\xad" "check"}, Request::refused, "\xc2\xad" "check"},
        {{"\xe2\x88\x92" "check"}, Request::refused, "\xe2\x88\x92" "check"},
        {{"\xce\x93\xc3\x87\xc3\xb6" "check"}, Request::refused, "\xce\x93\xc3\x87\xc3\xb6" "check"},
        {{"\xc3\x94\xc3\x87\xc3\xb6" "check"}, Request::refused, "\xc3\x94\xc3\x87\xc3\xb6" "check"},
        {{"\xc3\xa2\xe2\x82\xac\xe2\x80\x9d" "check"}, Request::refused, "\xc3\xa2\xe2\x82\xac\xe2\x80\x9d" "check"},
        {{"caf\xc3\xa9"}, Request::reset, nullptr},
        {{"--monitorXYZ"}, Request::refused, "--monitorXYZ"},
        {{"--monitorXYZ=DP-1"}, Request::refused, "--monitorXYZ=DP-1"},
        {{"--calibrate"}, Request::refused, "--calibrate"},
        {{"/?"}, slash_help, "/?"},
        {{"-?"}, windows_help, "-?"},
        {{"/h"}, slash_help, "/h"},
        {{"/H"}, slash_help, "/H"},
        {{"/help"}, slash_help, "/help"},
        {{"--HELP"}, windows_help, "--HELP"},
        {{"-H"}, windows_help, "-H"},
        {{"--Version"}, windows_version, "--Version"},
        {{"/version"}, slash_version, "/version"},
        {{"--CHECK"}, windows_check, "--CHECK"},
        {{"/check"}, slash_check, "/check"},
        {{"/V"}, slash_word, "/V"},
        {{"/helpme"}, slash_word, "/helpme"},
        {{"/"}, slash_word, "/"},
    };
    // The words are joined in brackets for the failure message, such as "[--check][--json]", since
    // a row has no name. An empty word still shows as "[]".
    for (const auto& c : cases) {
        std::string shown;
        for (const char* argument : c.arguments)
            shown += std::string("[") + argument + "]";
        const CommandLine read_line = read(c.arguments);
        EXPECT_EQ(read_line.request, c.expected) << shown;
        // The named word is compared only when a refusal was both expected and given. A wrong
        // request has already been reported above, and the word would mean nothing then.
        if (read_line.request == Request::refused && c.expected == Request::refused) {
            EXPECT_STREQ(read_line.refused_argument, c.refused) << shown;
        }
    }
    // A count of 0 with no array at all must be taken as no arguments, without reading the array.
    EXPECT_EQ(read_command_line(0, nullptr).request, Request::reset);
    // The table cannot see this flag, because a reset with calibrations and one without give the
    // same request.
    EXPECT_TRUE(read({"--calibration"}).calibration);
    // The table checks which word is refused; these lines check the reason, which decides the
    // message printed.
    EXPECT_EQ(read({"--calibration", "--check"}).refusal, Refusal::calibration_with_check);
    EXPECT_TRUE(read({"--all", "--calibration"}).calibration);
    EXPECT_EQ(read({"--all", "--monitor=DP-1"}).refusal, Refusal::all_with_choice);
    // "--all" clashes with both other words here, and the clash with the check is the one
    // reported.
    EXPECT_EQ(read({"--check", "--all", "--json"}).refusal, Refusal::all_with_check);
    EXPECT_EQ(read({"--all", "--json"}).refusal, Refusal::all_with_json);
    EXPECT_FALSE(read({}).calibration);
}

// Names may follow as the next word or after "=", and both forms may be mixed with other options.
TEST(CommandLine, MonitorsChosenByNameAsManyAsGiven)
{
    // The word after "--monitor" is taken as its name, so "DP-1" is not read as a plain word. The
    // names keep the order in which they were given.
    const CommandLine both = read({"--monitor", "DP-1", "--check", "--monitor=HDMI-1"});
    EXPECT_EQ(both.request, Request::check);
    ASSERT_EQ(both.monitor_count, 2);
    EXPECT_STREQ(both.monitors[0], "DP-1");
    EXPECT_STREQ(both.monitors[1], "HDMI-1");
    // A name that is itself an option is no name: refused before anything.
    const CommandLine odd = read({"--monitor", "--check"});
    EXPECT_EQ(odd.request, Request::refused);
    EXPECT_EQ(odd.refusal, Refusal::name_missing);
    // The refusal names the option that lacks its name, not the word found in the name's place.
    EXPECT_STREQ(odd.refused_argument, "--monitor");
    EXPECT_EQ(read({"--monitor=--check"}).refusal, Refusal::name_missing);
    EXPECT_EQ(read({"--monitor"}).request, Request::refused);
    // An empty name after "=" counts as missing, just as no word at all does.
    EXPECT_EQ(read({"--monitor="}).refusal, Refusal::name_missing);
    // One letter too many makes it an unknown option, not a "--monitor" with a name.
    EXPECT_EQ(read({"--monitors", "DP-1"}).refusal, Refusal::unknown_option);
    // A name given again is counted once; more than 16 names are refused.
    std::vector<const char*> same(max_chosen_monitors + 2, "--monitor=DP-1");
    // The program's name replaces the first entry, which leaves the same monitor given one time
    // more than the limit. Counting repeats would therefore refuse this line.
    same[0] = "gamma-reset";
    const CommandLine once = read_command_line(static_cast<int>(same.size()), same.data());
    EXPECT_EQ(once.request, Request::reset);
    EXPECT_EQ(once.monitor_count, 1);
    std::vector<std::string> names = {"gamma-reset"};
    // Running up to and including the limit gives one distinct name too many, from "DP-0" onwards.
    for (int i = 0; i <= max_chosen_monitors; ++i)
        names.push_back("--monitor=DP-" + std::to_string(i));
    // The pointers are taken only after the last name is added: a growing vector moves its
    // strings, and pointers taken earlier could be left dangling.
    std::vector<const char*> many;
    for (const std::string& name : names)
        many.push_back(name.c_str());
    // This array has no closing null, unlike those of the helper, so the reader has to stop at the
    // count.
    EXPECT_EQ(read_command_line(static_cast<int>(many.size()), many.data()).refusal, Refusal::too_many_names);
#ifdef _WIN32
    // On Windows the slash and any letter case hold for options with a name too, and a colon may
    // stand before the name as "=" does.
    EXPECT_EQ(read({"/MONITOR", "DISPLAY2"}).monitor_count, 1);
    const CommandLine colon = read({"/monitor:DISPLAY1"});
    ASSERT_EQ(colon.monitor_count, 1);
    EXPECT_STREQ(colon.monitors[0], "DISPLAY1");
#else
    // Elsewhere a colon does not part a name from its option, so the whole word is refused.
    EXPECT_EQ(read({"--monitor:DP-1"}).request, Request::refused);
#endif
}

// The texts are compared whole, so a change of wording in the program has to be made here as well.
TEST(CommandLine, ARefusalNamesTheArgumentSafelyAndPointsToHelp)
{
    // One buffer serves every call in turn, so each text must be compared before the next call
    // overwrites it. It has to stay an array: sizeof on a pointer would pass the wrong size.
    char line[320];
    describe_refusal(read({"--chek"}), line, sizeof line);
    EXPECT_STREQ(line, "gamma-reset: unknown option \"--chek\" (gamma-reset --help lists the options)\n");
    describe_refusal(read({"-\x1b[31m"}), line, sizeof line);
    // The escape character is replaced by "?" and the rest of the word is kept, so a refused word
    // cannot send a control sequence to the terminal.
    EXPECT_STREQ(line, "gamma-reset: unknown option \"-?[31m\" (gamma-reset --help lists the options)\n");
    describe_refusal(read({"--json"}), line, sizeof line);
    // A known option in the wrong company gets its own reason instead of being called unknown.
    EXPECT_STREQ(line, "gamma-reset: \"--json\" goes with --check (gamma-reset --help lists the options)\n");
    describe_refusal(read({"--check", "--calibration"}), line, sizeof line);
    EXPECT_STREQ(line, "gamma-reset: \"--calibration\" does not go with --check (gamma-reset --help lists the "
                       "options)\n");
    // The flag is set only when asked for; the request is a check either way.
    EXPECT_TRUE(read({"--check", "--json"}).json);
    EXPECT_FALSE(read({"--check"}).json);
    // Echoed as typed, with the option meant where its name is there.
    describe_refusal(read({"\xe2\x80\x94" "check"}), line, sizeof line);
    // The bytes of the dash come back unchanged, unlike the escape character above. The literal is
    // split after them because a hex escape takes every hex digit that follows, and the "c" of
    // "check" is one.
    EXPECT_STREQ(line, "gamma-reset: unknown option \"\xe2\x80\x94" "check\": did you mean --check? (gamma-reset --help "
                       "lists the options)\n");
    describe_refusal(read({"monitor:DISPLAY2"}), line, sizeof line);
    // The suggestion gives the option alone; the name after the colon shows only in the echoed
    // word.
    EXPECT_STREQ(line, "gamma-reset: unknown option \"monitor:DISPLAY2\": did you mean --monitor? (gamma-reset --help "
                       "lists the options)\n");
    describe_refusal(read({"--"}), line, sizeof line);
    // This word gets a message of its own, which says what taking it would lead to.
    EXPECT_STREQ(line, "gamma-reset: \"--\" is not taken: every word after it would be ignored, and \"-- --check\" "
                       "would reset (gamma-reset --help lists the options)\n");
}

TEST(CommandLine, TextsEndInALineFeedAndCarryTheVersion)
{
    const std::string version = version_text();
    // Searching backwards from position 0 can match only at the start, so this tests how the text
    // begins.
    ASSERT_EQ(version.rfind("gamma-reset ", 0), 0u);
    // The opening word and its space take 12 characters. From there the first character that is
    // neither digit nor dot must be the last one: in "gamma-reset 1.2" with its line feed that is
    // position 15 of 16 characters.
    EXPECT_EQ(version.find_first_not_of("0123456789.", 12), version.size() - 1) << version;
    EXPECT_EQ(version.back(), '\n');
    const std::string usage = usage_text();
    EXPECT_EQ(usage.rfind("Usage: gamma-reset", 0), 0u);
    // The loop over the lines below relies on this final line feed.
    EXPECT_EQ(usage.back(), '\n');
    EXPECT_NE(usage.find("Exit status"), std::string::npos);
    EXPECT_NE(usage.find("--check"), std::string::npos);
    // A terminal of 80 columns shows every line whole.
    for (std::size_t start = 0, end; start < usage.size(); start = end + 1) {
        // Every start lies before the closing line feed, so one is always found. Without it the
        // end would be npos, and adding 1 would wrap the start round to 0 and begin the text
        // again.
        end = usage.find('\n', start);
        // The line feed is not counted, so a line of exactly 80 still passes. The length is in
        // bytes.
        EXPECT_LE(end - start, 80u) << usage.substr(start, end - start);
    }
}

}  // namespace
