/* Suspends KWin's night light as a program does (a video player, say):
 * calls inhibit() on the interface given and holds the cookie, on its own
 * connection, until it is killed; KWin lifts it when the caller leaves the
 * bus. Prints the cookie once KWin has taken the call.
 * Usage: hold-inhibit PATH INTERFACE */
#include <stdio.h>
#include <unistd.h>

#include <systemd/sd-bus.h>

int main(int argc, char** argv)
{
    sd_bus* bus = NULL;
    sd_bus_message* reply = NULL;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    unsigned cookie = 0;
    if (argc != 3 || sd_bus_open_user(&bus) < 0)
        return 2;
    if (sd_bus_call_method(bus, "org.kde.KWin", argv[1], argv[2], "inhibit", &error, &reply, "") < 0 ||
        sd_bus_message_read(reply, "u", &cookie) < 0) {
        fprintf(stderr, "hold-inhibit: %s\n", error.message ? error.message : "no cookie");
        return 1;
    }
    printf("%u\n", cookie);
    fflush(stdout);
    for (;;)
        pause();
}
