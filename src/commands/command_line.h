#pragma once

// What a start of the program asks for. Only a first argument of --help or
// -h (on Windows also /?, -?, /h or /help, and every option in any letter
// case), --version or --check asks for something other than the reset;
// every other argument is ignored, as callers have always been able to pass
// anything.
enum class Request { reset, check, help, version };

Request read_command_line(int argc, const char* const* argv);

// The text --help prints, one line feed a line.
const char* usage_text();

// "gamma-reset <version>\n".
const char* version_text();
