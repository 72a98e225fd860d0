#include "command_line.h"

#include <cstring>
#include <initializer_list>

namespace {

#ifdef _WIN32
// Windows users type options in any letter case.
bool same_option(const char* given, const char* option)
{
    for (; *given && *option; ++given, ++option) {
        const char lower = *given >= 'A' && *given <= 'Z' ? char(*given - 'A' + 'a') : *given;
        if (lower != *option)
            return false;
    }
    return *given == *option;
}
#else
bool same_option(const char* given, const char* option)
{
    return !std::strcmp(given, option);
}
#endif

bool asks_for_help(const char* first)
{
#ifdef _WIN32
    for (const char* option : {"--help", "-h", "/?", "-?", "/h", "/help"})
#else
    for (const char* option : {"--help", "-h"})
#endif
        if (same_option(first, option))
            return true;
    return false;
}

}  // namespace

Request read_command_line(int argc, const char* const* argv)
{
    if (argc < 2 || !argv[1])
        return Request::reset;
    const char* first = argv[1];
    if (asks_for_help(first))
        return Request::help;
    if (same_option(first, "--version"))
        return Request::version;
    if (same_option(first, "--check"))
        return Request::check;
    return Request::reset;
}

const char* usage_text()
{
    return "Usage: gamma-reset [-h | --help | --version | --check]\n"
           "\n"
           "Resets the gamma ramp of every monitor to the exact linear identity\n"
           "(entry j of each channel = j x 257), undoing a tint or dimming left\n"
           "by a game, a night-light tool or a calibration.\n"
           "\n"
           "  --check    read every monitor's ramp and say, one line each,\n"
           "             whether it is the identity; changes nothing\n"
           "  --version  print the version\n"
           "\n"
           "Exit status of a reset: 0 when every monitor took the identity ramp,\n"
           "1 when not (one line on standard error says why).\n"
           "Exit status of --check: 0 when every monitor's ramp is the identity,\n"
           "1 when one is not, 2 when the ramps could not be read.\n"
           "\n"
#ifdef _WIN32
           "Help is also /?, -?, /h or /help, in any letter case.\n"
           "Any other argument is ignored.\n";
#else
           "Any other argument is ignored. The manual: man gamma-reset\n";
#endif
}

const char* version_text()
{
    return "gamma-reset " GAMMA_RESET_VERSION "\n";
}
