#include <csignal>
#include <cstdio>

#include "check_command.h"
#include "command_line.h"
#include "reset_command.h"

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
    case Request::check:
        return run_gamma_check(stdout, stderr);
    case Request::reset:
        break;
    }
    return run_gamma_reset(stdout, stderr);
}
