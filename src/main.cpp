#include <cstdio>

#include "all_command.h"
#include "check_command.h"
#include "command_line.h"
#include "console.h"
#include "keep_command.h"
#include "reset_command.h"
#include "text_output.h"

namespace {

// Ends with `status`; after a failure, a check, help or the version, a
// window that would close with the program first waits for its reader.
int ended(int status, bool failed)
{
    if (failed)
        keep_failure_readable();
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    keep_lost_readers_harmless();
    const CommandLine command_line = read_command_line(argc, argv);
    switch (command_line.request) {
    case Request::refused: {
        char line[320];
        describe_refusal(command_line, line, sizeof line);
        // As typed: a dash or quote of another alphabet reads as it was.
        write_text(stderr, line);
        return ended(2, true);
    }
    case Request::help:
        std::fputs(usage_text(), stdout);
        return ended(0, true);
    case Request::version:
        std::fputs(version_text(), stdout);
        return ended(0, true);
    case Request::check:
        return ended(run_gamma_check(stdout, stderr, command_line), true);
    case Request::keep: return ended(run_gamma_keep(stdout, stderr, command_line), false);
    case Request::reset:
    case Request::all:
        break;
    }
    const int status = command_line.request == Request::all ? run_gamma_all(stdout, stderr, command_line)
                                                            : run_gamma_reset(stdout, stderr, command_line);
    return ended(status, status != 0);
}
