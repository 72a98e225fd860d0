/*
 * Picks what the program does from its first argument alone, and holds the fixed help and version
 * texts. An argument must match in full: "--checks" is not "--check" and so means a reset, as
 * anything unknown does.
 */
#include "command_line.h"

#include <cstring>

Request read_command_line(int argc, const char* const* argv)
{
    // strcmp must not be given null, so a missing first argument is settled here.
    if (argc < 2 || !argv[1])
        return Request::reset;
    const char* first = argv[1];
    if (!std::strcmp(first, "--help") || !std::strcmp(first, "-h"))
        return Request::help;
#ifdef _WIN32
    if (!std::strcmp(first, "/?"))
        return Request::help;
#endif
    if (!std::strcmp(first, "--version"))
        return Request::version;
    if (!std::strcmp(first, "--check"))
        return Request::check;
    return Request::reset;
}

const char* usage_text()
{
    return "Usage: gamma-reset [--help | --version]\n"
           "\n"
           "Resets the gamma ramp of every monitor to the exact linear identity\n"
           "(entry j of each channel = j x 257), undoing a tint or dimming left\n"
           "by a game, a night-light tool or a calibration.\n"
           "\n"
           "Exit status: 0 when every monitor took the identity ramp, 1 when not\n"
           "(one line on standard error says why).\n"
           "\n"
#ifdef _WIN32
           "Any other argument is ignored.\n";
#else
           "Any other argument is ignored. The manual: man gamma-reset\n";
#endif
}

const char* version_text()
{
    // Adjacent literals are joined at compile time, so the macro must expand to a string literal.
    return "gamma-reset " GAMMA_RESET_VERSION "\n";
}
