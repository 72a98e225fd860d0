#include <csignal>
#include <cstdio>

#include "reset_command.h"

int main()
{
#ifdef SIGPIPE
    // A reader that went away must not end the program before the reset.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    return run_gamma_reset(stdout, stderr);
}
