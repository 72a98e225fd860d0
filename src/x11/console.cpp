#include "console.h"

#include <csignal>

void keep_lost_readers_harmless()
{
    std::signal(SIGPIPE, SIG_IGN);
}

// A terminal outlives the program: nothing closes with it.
void keep_failure_readable() {}
