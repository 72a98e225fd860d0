#include "command_line.h"

#include <cstring>

#include "letter_case.h"
#include "shown_text.h"
#include "text_append.h"

namespace {

#ifdef _WIN32
// Windows users type options in any letter case.
bool same_option(const char* given, const char* option)
{
    return same_ignoring_case(given, option);
}
bool starts_with_option(const char* given, const char* option)
{
    return starts_ignoring_case(given, option);
}
#else
bool same_option(const char* given, const char* option)
{
    return !std::strcmp(given, option);
}
bool starts_with_option(const char* given, const char* option)
{
    return !std::strncmp(given, option, std::strlen(option));
}
#endif

// The options that take no value, in every spelling.
enum class Word { help, version, check, json, calibration, all, keep };
struct Spelling {
    const char* text;
    Word word;
};

#ifdef _WIN32
constexpr Spelling spellings[] = {
    {"--help", Word::help},       {"-h", Word::help},          {"/?", Word::help},
    {"-?", Word::help},           {"/h", Word::help},          {"/help", Word::help},
    {"--version", Word::version}, {"/version", Word::version}, {"--check", Word::check},
    {"/check", Word::check},      {"--json", Word::json},      {"/json", Word::json},
    {"--calibration", Word::calibration}, {"/calibration", Word::calibration},
    {"--all", Word::all},         {"/all", Word::all},
    {"--keep", Word::keep},       {"/keep", Word::keep},
};
const char* const monitor_options[] = {"--monitor", "/monitor"};
// "/monitor:NAME", as Windows' own tools write a value, or "/monitor=NAME".
bool ends_option(char at)
{
    return at == '=' || at == ':';
}
#else
constexpr Spelling spellings[] = {
    {"--help", Word::help},   {"-h", Word::help},   {"--version", Word::version},
    {"--check", Word::check}, {"--json", Word::json}, {"--calibration", Word::calibration},
    {"--all", Word::all},     {"--keep", Word::keep},
};
const char* const monitor_options[] = {"--monitor"};
bool ends_option(char at)
{
    return at == '=';
}
#endif

// The option that `argument` spells; null when it is none of these.
const Spelling* spelling_of(const char* argument)
{
    for (const Spelling& spelling : spellings)
        if (same_option(argument, spelling.text))
            return &spelling;
    return nullptr;
}

// What mail and word processors make of "--" or of quotes around an
// option, as UTF-8: a dash (hyphen, en, em, horizontal bar, minus, soft
// hyphen) or a typographic quote; and what a code page makes of those
// when it reads that UTF-8 (a batch file saved as UTF-8, read by cmd in
// code page 437 or 850, or text read in 1252): "\u0393\u00c7", "\u00d4\u00c7"
// and "\u00e2\u20ac" before the rest.
constexpr const char* typed_starts[] = {
    "\xe2\x80\x90", "\xe2\x80\x91", "\xe2\x80\x92", "\xe2\x80\x93", "\xe2\x80\x94", "\xe2\x80\x95", "\xe2\x88\x92",
    "\xc2\xad",     "\xe2\x80\x9c", "\xe2\x80\x9d", "\xe2\x80\x98", "\xe2\x80\x99", "\xe2\x80\x9e", "\xc2\xab",
    "\xc2\xbb",     "\xce\x93\xc3\x87", "\xc3\x94\xc3\x87", "\xc3\xa2\xe2\x82\xac",
};

// An option, or what mail and word processors make of one: "--check"
// becomes "\u2014check" or "\u2013check", which must not reset the screen.
bool looks_like_option(const char* argument)
{
#ifdef _WIN32
    // Options may begin with "/" too. The start-up hands on an argument
    // that holds more than ASCII as UTF-8, whatever the code page; 0x96
    // and 0x97 alone begin ordinary characters in some (CP932), so they
    // are no dash here.
    if (argument[0] == '/')
        return true;
#else
    // Some terminals hand on an en or em dash in CP1252, a byte that
    // begins no UTF-8 character.
    if (argument[0] == '\x96' || argument[0] == '\x97')
        return true;
#endif
    if (argument[0] == '-')
        return true;
    for (const char* start : typed_starts)
        if (!std::strncmp(argument, start, std::strlen(start)))
            return true;
    return false;
}

// The options by their names alone, for a bare word that is one of them
// ("check", "monitor:DISPLAY2") and an option mistyped around its name
// ("\u2014check", "\u201c--check\u201d").
constexpr const char* option_names[] = {"check", "json", "calibration", "monitor", "help", "version", "all", "keep"};

// The option whose name `argument` holds between what comes before its
// first letter and its end (a quote, any character past ASCII, or ":NAME"
// and "=NAME" after "monitor"), in any letter case; null where it holds
// none.
const char* named_option(const char* argument)
{
    const char* name = argument;
    while (*name && !((*name >= 'a' && *name <= 'z') || (*name >= 'A' && *name <= 'Z')))
        ++name;
    for (const char* option : option_names) {
        const std::size_t length = std::strlen(option);
        if (!starts_ignoring_case(name, option))
            continue;
        const char* after = name + length;
        // A closing quote: typographic, or as a code page made it.
        const bool quote_after = static_cast<unsigned char>(*after) >= 0x80 || *after == '"' || *after == '\'';
        if (!*after || quote_after || (!std::strcmp(option, "monitor") && (*after == ':' || *after == '=')))
            return option;
    }
    return nullptr;
}

// Whether a bare word is an option's name without its dashes: "check",
// "Calibration", "monitor:DISPLAY2". Any other word is still ignored.
bool is_bare_option(const char* argument)
{
    const char first = argument[0];
    return ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')) && named_option(argument);
}

// The name that `argument` gives --monitor: "--monitor=NAME", or
// "--monitor" with the name in the next argument (then `*took_next`). Null
// when the argument is no --monitor; "" when the name is missing or is
// itself an option, which is never taken for a name.
const char* monitor_name(const char* argument, const char* next, bool* took_next)
{
    *took_next = false;
    for (const char* option : monitor_options) {
        if (!starts_with_option(argument, option))
            continue;
        const std::size_t length = std::strlen(option);
        if (ends_option(argument[length])) {
            const char* name = argument + length + 1;
            return looks_like_option(name) ? "" : name;
        }
        if (argument[length] != '\0')
            continue;
        *took_next = next && !looks_like_option(next);
        return *took_next ? next : "";
    }
    return nullptr;
}

}  // namespace

CommandLine read_command_line(int argc, const char* const* argv)
{
    // Help and the version win wherever they stand, the first of the two,
    // over anything else on the line.
    for (int i = 1; i < argc && argv[i]; ++i)
        if (const Spelling* spelling = spelling_of(argv[i]))
            if (spelling->word == Word::help || spelling->word == Word::version)
                return {spelling->word == Word::help ? Request::help : Request::version};
    CommandLine line{Request::reset};
    Request& asked = line.request;
    const char* json = nullptr;
    const char* calibration = nullptr;
    const char* all = nullptr;
    const char* keep = nullptr;
    const char* check = nullptr;
    const char* monitor = nullptr;
    for (int i = 1; i < argc && argv[i]; ++i) {
        const char* argument = argv[i];
        bool took_next;
        if (const char* name = monitor_name(argument, i + 1 < argc ? argv[i + 1] : nullptr, &took_next)) {
            i += took_next;
            if (!*name)
                return {Request::refused, argument, Refusal::name_missing};
            monitor = monitor ? monitor : argument;
            // A name given again chooses no more.
            bool again = false;
            for (int m = 0; m < line.monitor_count; ++m)
                again = again || same_option(line.monitors[m], name);
            if (again)
                continue;
            if (line.monitor_count == max_chosen_monitors)
                return {Request::refused, argument, Refusal::too_many_names};
            line.monitors[line.monitor_count++] = name;
            continue;
        }
        const Spelling* spelling = spelling_of(argument);
        if (!spelling) {
            // Every word after "--" would be ignored, so "-- --check" would
            // reset.
            if (!std::strcmp(argument, "--"))
                return {Request::refused, argument, Refusal::end_of_options};
            if (looks_like_option(argument) || is_bare_option(argument))
                return {Request::refused, argument, Refusal::unknown_option};
            continue;
        }
        switch (spelling->word) {
        case Word::help:
        case Word::version: break;  // taken above
        case Word::check:
            asked = Request::check;
            check = argument;
            break;
        case Word::all: all = argument; break;
        case Word::keep: keep = argument; break;
        case Word::json: json = argument; break;
        case Word::calibration: calibration = argument; break;
        }
    }
    // --keep keeps what a reset loads, and is no check.
    if (keep && (check || json || all))
        return {Request::refused, keep, Refusal::keep_with_other};
    if (keep)
        asked = Request::keep;
    // --all acts on every monitor, and is no check.
    if (all && (monitor || check || json))
        return {Request::refused, all,
                monitor ? Refusal::all_with_choice : check ? Refusal::all_with_check : Refusal::all_with_json};
    if (all)
        asked = Request::all;
    if (json && asked == Request::reset)
        return {Request::refused, json, Refusal::json_without_check};
    if (calibration && asked == Request::check)
        return {Request::refused, calibration, Refusal::calibration_with_check};
    line.calibration = calibration != nullptr;
    line.json = json != nullptr;
    return line;
}

void describe_refusal(const CommandLine& command_line, char* out, std::size_t room)
{
    // As typed, dashes and quotes too, safe to show.
    char shown[96];
    const char* argument = command_line.refused_argument;
    make_shown_name(argument, std::strlen(argument), shown, sizeof shown);
    out[0] = '\0';
    const Refusal why = command_line.refusal;
    append_text(out, room, why == Refusal::unknown_option ? "gamma-reset: unknown option \"" : "gamma-reset: \"");
    append_text(out, room, shown);
    append_text(out, room, why == Refusal::json_without_check       ? "\" goes with --check"
                           : why == Refusal::name_missing           ? "\" needs a monitor's name"
                           : why == Refusal::too_many_names         ? "\" chooses more than 16 monitors"
                           : why == Refusal::calibration_with_check ? "\" does not go with --check"
                           : why == Refusal::all_with_check         ? "\" does not go with --check: it changes what it finds"
                           : why == Refusal::all_with_json          ? "\" does not go with --json"
                           : why == Refusal::keep_with_other        ? "\" goes with neither --check, --json nor --all"
                           : why == Refusal::all_with_choice
                               ? "\" does not go with --monitor: what it switches off colours every monitor"
                           : why == Refusal::end_of_options
                               ? "\" is not taken: every word after it would be ignored, and \"-- --check\" would reset"
                               : "\"");
    if (const char* meant = why == Refusal::unknown_option ? named_option(argument) : nullptr) {
        append_text(out, room, ": did you mean --");
        append_text(out, room, meant);
        append_text(out, room, "?");
    }
    append_text(out, room, " (gamma-reset --help lists the options)\n");
}

const char* usage_text()
{
    // Short: the exe carries it, and the manual and the README say more.
    return "Usage: gamma-reset [--calibration] [--monitor NAME]...\n"
           "       gamma-reset --all [--calibration]\n"
           "       gamma-reset --keep [--calibration] [--monitor NAME]...\n"
           "       gamma-reset --check [--json] [--monitor NAME]...\n"
           "       gamma-reset --help | --version\n"
           "\n"
           "Resets every monitor's gamma ramp to the exact identity (entry j of each\n"
           "channel = j x 257), undoing a tint left by a game, a night-light tool or\n"
           "a calibration.\n"
           "  --check         say how each monitor's ramp stands and what else colours\n"
           "                  the screen; changes nothing\n"
           "  --json          with --check: one JSON document for scripts\n"
           "  --calibration   load each monitor's calibration from its ICC profile\n"
           "  --all           first switch off, for now, the night lights it can reach\n"
           "  --keep          stay running and keep the screen so (SIGUSR1 pauses)\n"
#ifdef _WIN32
           "  --monitor NAME  only this display (repeat for more): DISPLAY2\n"
#else
           "  --monitor NAME  only this monitor (repeat for more), by output: DP-1\n"
#endif
           "  --version       print the version\n"
           "\n"
           "Exit status: 0 done, 1 not (standard error says why), 2 refused, nothing\n"
           "touched. --check: 0 neutral (within 1/255), 1 a ramp is off (reset only\n"
           "then), 2 cannot tell, 3 something else colours the screen (lines say what).\n"
#ifdef _WIN32
           "Options also as /check, /monitor:DISPLAY2, in any case; /? is help.\n"
           "More in README.txt.\n";
#else
           "  gamma-reset --check; [ $? = 1 ] && gamma-reset\n"
           "More in man gamma-reset (in a build tree: man -l gamma-reset.1).\n";
#endif
}

const char* version_text()
{
    return "gamma-reset " GAMMA_RESET_VERSION "\n";
}
