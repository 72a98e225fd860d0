/* Preloaded into gamma-reset: a name look-up that never returns, as a
   resolver does that waits again after every signal. libxcb looks the host
   up inside xcb_connect, while it captures standard error. */
#include <netdb.h>
#include <unistd.h>

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                struct addrinfo** result)
{
    (void)node;
    (void)service;
    (void)hints;
    (void)result;
    for (;;)
        pause();
}
