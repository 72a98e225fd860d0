#pragma once

#include <cstddef>

// What a start of the program asks for. --help or -h (on Windows also /?,
// -?, /h or /help) asks for help wherever it stands, over anything else on
// the line, and so does --version for the version, the first of the two
// winning; otherwise --check asks for a check, and no option for the reset.
// On Windows every option may also be spelled with "/" and in any letter
// case. An argument that looks like an option (it starts with "-", on
// Windows also "/", or with a dash or a quote as mail and word processors
// and code pages make them) and is none of these is refused, as is an
// option's name without its dashes ("check") and "--", so that a mistyped
// check never resets the screen; other words are ignored, as callers have
// always been able to pass them. --json goes
// with --check, and is refused without it. --monitor NAME (or
// --monitor=NAME), repeated as needed, chooses monitors for a reset or a
// check. --calibration makes a reset load each monitor's calibration, and
// is refused with --check. --all asks for a reset that first switches off
// what else colours the screen, and is refused with --monitor, --check
// and --json. --keep asks for a reset that then stays running and keeps
// what it loaded; it goes with --calibration and --monitor, and is refused
// with --check, --json and --all.
enum class Request { reset, check, all, keep, help, version, refused };

// Why an argument was refused.
enum class Refusal {
    unknown_option,
    json_without_check,
    name_missing,
    too_many_names,
    calibration_with_check,
    end_of_options,  // "--", after which every word would be ignored
    all_with_choice,
    all_with_check,
    all_with_json,
    keep_with_other,  // --keep with --check, --json or --all
};

constexpr int max_chosen_monitors = 16;

struct CommandLine {
    Request request;
    const char* refused_argument = nullptr;  // for Request::refused
    Refusal refusal = Refusal::unknown_option;
    bool json = false;                       // the check's document, not its lines
    bool calibration = false;                // the reset loads the monitors' calibrations
    const char* monitors[max_chosen_monitors] = {};
    int monitor_count = 0;
};

CommandLine read_command_line(int argc, const char* const* argv);

// The line that refuses the command line's argument, made safe to show,
// with its line end, in `out` of `room` bytes.
void describe_refusal(const CommandLine& command_line, char* out, std::size_t room);

// The text --help prints, one line feed a line.
const char* usage_text();

// "gamma-reset <version>\n".
const char* version_text();
