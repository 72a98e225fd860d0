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
enum class Word { help, version, check, json, calibration };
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

// An option, or what mail and word processors make of one: "--check"
// becomes "\u2014check" or "\u2013check", which must not reset the screen.
bool looks_like_option(const char* argument)
{
#ifdef _WIN32
    // Options may begin with "/" too. The start-up hands on an argument
    // that begins with an en or em dash as UTF-8, whatever the code page;
    // 0x96 and 0x97 alone begin ordinary characters in some (CP932), so
    // they are no dash here.
    if (argument[0] == '/')
        return true;
#else
    // Some terminals hand on an en or em dash in CP1252, a byte that
    // begins no UTF-8 character.
    if (argument[0] == '\x96' || argument[0] == '\x97')
        return true;
#endif
    return argument[0] == '-' || !std::strncmp(argument, "\xe2\x80\x93", 3) ||
           !std::strncmp(argument, "\xe2\x80\x94", 3);
}

// The name that `argument` gives --monitor: "--monitor=NAME", or
// "--monitor" with the name in the next argument (then `*took_next`). Null
// when the argument is no --monitor; "" when the name is missing.
const char* monitor_name(const char* argument, const char* next, bool* took_next)
{
    *took_next = false;
    for (const char* option : monitor_options) {
        if (!starts_with_option(argument, option))
            continue;
        const std::size_t length = std::strlen(option);
        if (ends_option(argument[length]))
            return argument + length + 1;
        if (argument[length] != '\0')
            continue;
        *took_next = next != nullptr;
        return next ? next : "";
    }
    return nullptr;
}

}  // namespace

CommandLine read_command_line(int argc, const char* const* argv)
{
    CommandLine line{Request::reset};
    Request& asked = line.request;
    const char* json = nullptr;
    const char* calibration = nullptr;
    for (int i = 1; i < argc && argv[i]; ++i) {
        const char* argument = argv[i];
        bool took_next;
        if (const char* name = monitor_name(argument, i + 1 < argc ? argv[i + 1] : nullptr, &took_next)) {
            i += took_next;
            if (!*name)
                return {Request::refused, argument, Refusal::name_missing};
            if (line.monitor_count == max_chosen_monitors)
                return {Request::refused, argument, Refusal::too_many_names};
            line.monitors[line.monitor_count++] = name;
            continue;
        }
        const Spelling* spelling = spelling_of(argument);
        if (!spelling) {
            if (looks_like_option(argument))
                return {Request::refused, argument, Refusal::unknown_option};
            continue;
        }
        switch (spelling->word) {
        case Word::help:
        case Word::version:
            if (asked != Request::help && asked != Request::version)
                asked = spelling->word == Word::help ? Request::help : Request::version;
            break;
        case Word::check:
            if (asked == Request::reset)
                asked = Request::check;
            break;
        case Word::json: json = argument; break;
        case Word::calibration: calibration = argument; break;
        }
    }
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
    char shown[64];
    const char* argument = command_line.refused_argument;
    make_shown(argument, std::strlen(argument), shown, sizeof shown);
    out[0] = '\0';
    const Refusal why = command_line.refusal;
    append_text(out, room, why == Refusal::unknown_option ? "gamma-reset: unknown option \"" : "gamma-reset: \"");
    append_text(out, room, shown);
    append_text(out, room, why == Refusal::json_without_check ? "\" goes with --check"
                           : why == Refusal::name_missing     ? "\" needs a monitor's name"
                           : why == Refusal::too_many_names   ? "\" chooses more than 16 monitors"
                           : why == Refusal::calibration_with_check ? "\" does not go with --check"
                                                              : "\"");
    append_text(out, room, " (gamma-reset --help lists the options)\n");
}

const char* usage_text()
{
    return "Usage: gamma-reset [--calibration] [--monitor NAME]...\n"
           "       gamma-reset --check [--json] [--monitor NAME]...\n"
           "       gamma-reset --help | --version\n"
           "\n"
           "Resets the gamma ramp of every monitor to the exact linear identity\n"
           "(entry j of each channel = j x 257), undoing a tint or dimming left\n"
           "by a game, a night-light tool or a calibration.\n"
           "\n"
           "  --check    read every monitor's ramp and say, one line each,\n"
           "             whether it looks neutral, and if not, how it is off,\n"
           "             then what else colours the screen; changes nothing\n"
           "  --json     with --check: one JSON document for scripts, not lines\n"
           "  --calibration  load each monitor's calibration from its ICC profile\n"
           "             (the identity where it has none) instead of the identity:\n"
           "             a plain reset puts back no correction at all\n"
#ifdef _WIN32
           "  --monitor NAME  only this display (repeat for more), named as\n"
           "             \\\\.\\DISPLAY2 or DISPLAY2\n"
#else
           "  --monitor NAME  only this monitor (repeat for more), named by its\n"
           "             output, such as DP-1\n"
#endif
           "  --version  print the version\n"
           "\n"
           "Exit status of a reset: 0 when every monitor took the identity ramp\n"
           "(or its calibration), 1 when not (one line on standard error says why).\n"
           "Exit status of --check: 0 when every monitor that shows a picture\n"
           "looks neutral (the identity or its profile's calibration, within\n"
           "1/255), 1 when one does not, 2 when the ramps could not be read, 3\n"
           "when they look neutral but something else colours the screen (the\n"
#ifdef _WIN32
           "lines say what). Scripts should reset only on 1.\n"
#else
           "lines say what). A script should reset only on 1:\n"
           "gamma-reset --check; [ $? = 1 ] && gamma-reset\n"
#endif
           "An unknown option, or a --monitor name that is no monitor's, is\n"
           "refused with status 2, and nothing is touched.\n"
           "\n"
#ifdef _WIN32
           "Help is also /?, -?, /h or /help; every option may be written with /\n"
           "(/check, /monitor:DISPLAY2), in any letter case. Other words are ignored.\n";
#else
           "Other words are ignored. The manual: man gamma-reset, or in a build\n"
           "tree man -l gamma-reset.1\n";
#endif
}

const char* version_text()
{
    return "gamma-reset " GAMMA_RESET_VERSION "\n";
}
