/* logind's PrepareForSleep as a resume sends it, on a system bus of the
 * test's own (DBUS_SYSTEM_BUS_ADDRESS), which no machine can be made to
 * sleep for: it owns org.freedesktop.login1 and, on each SIGUSR1, emits
 * PrepareForSleep(false) from /org/freedesktop/login1, as logind does on
 * waking.
 * Usage: fake-logind (serves until killed) */
#include <signal.h>
#include <stdio.h>
#include <systemd/sd-bus.h>

static volatile sig_atomic_t woken = 0;

static void on_usr1(int number)
{
    (void)number;
    woken = 1;
}

int main(void)
{
    sd_bus* bus = NULL;
    if (sd_bus_open_system(&bus) < 0 || sd_bus_request_name(bus, "org.freedesktop.login1", 0) < 0)
        return 1;
    signal(SIGUSR1, on_usr1);
    printf("ready\n");
    fflush(stdout);
    for (;;) {
        if (woken) {
            woken = 0;
            if (sd_bus_emit_signal(bus, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                   "PrepareForSleep", "b", 0) < 0)
                return 1;
            sd_bus_flush(bus);
        }
        if (sd_bus_process(bus, NULL) < 0)
            return 1;
        sd_bus_wait(bus, 100000);
    }
}
