#include <csignal>
#include <cstdio>

#include "reset_command.h"

int main()
{
#ifdef SIGPIPE
    // A reader that went away must not turn a reset into death by signal:
    // output errors never change the outcome.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    return run_gamma_reset(stdout, stderr);
}
