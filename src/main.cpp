#include <csignal>
#include <cstdio>

#include "check_command.h"
#include "command_line.h"
#include "reset_command.h"
#ifdef _WIN32
#include "console_window.h"
#endif

namespace {

// Ends with `status`; after a failure, a window that would close with the
// program first waits for its reader.
int ended(int status, bool failed)
{
#ifdef _WIN32
    if (failed)
        keep_failure_readable(stderr);
#else
    (void)failed;
#endif
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
#ifdef SIGPIPE
    // A reader that went away must not turn a reset into death by signal:
    // output errors never change the outcome.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    switch (read_command_line(argc, argv)) {
    case Request::help:
        std::fputs(usage_text(), stdout);
        return 0;
    case Request::version:
        std::fputs(version_text(), stdout);
        return 0;
    case Request::check: {
        const int status = run_gamma_check(stdout, stderr);
        return ended(status, status == 2);
    }
    case Request::reset:
        break;
    }
    const int status = run_gamma_reset(stdout, stderr);
    return ended(status, status != 0);
}
