#pragma once

// A display call's failure in words, as the failure line and the JSON
// document's "error" give it after "gamma-reset: could not ...: ".

#include <cstddef>
#include <cstdio>

#include "display.h"

void describe_failure(const Failure& failure, char* out, std::size_t room);

// The failure line on `err`: `line_start` ("gamma-reset: could not set
// the gamma ramp: ") and the reason, or for the command line's mistake
// (`mistyped`) "gamma-reset: " and the reason.
void write_failure_line(std::FILE* err, const char* line_start, const char* reason, bool mistyped);

// " (and 2 more CRTCs)": how many more of `word` failed alike; nothing
// for none.
void append_more(char* out, std::size_t room, int more, const char* word);

// Whether the failure is the command line's mistake (a chosen name that is
// no monitor's), said as the refusal it is: nothing was sent.
inline bool is_mistyped(const Failure& failure)
{
    return failure.kind == FailureKind::unknown_name;
}
