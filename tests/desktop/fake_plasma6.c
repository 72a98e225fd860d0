/* Plasma 6's Night Light as KWin 6 offers it on the session bus, which
 * Debian 12 has no KWin for: org.kde.KWin.NightLight at
 * /org/kde/KWin/NightLight on KWin's name, running at the temperature given.
 * Usage: fake-plasma6 KELVIN (serves until killed) */
#include <stdio.h>
#include <stdlib.h>

#include <systemd/sd-bus.h>

static int read_running(sd_bus* bus, const char* path, const char* interface, const char* property,
                        sd_bus_message* reply, void* data, sd_bus_error* error)
{
    (void)bus, (void)path, (void)interface, (void)property, (void)data, (void)error;
    return sd_bus_message_append(reply, "b", 1);
}

static int read_temperature(sd_bus* bus, const char* path, const char* interface, const char* property,
                            sd_bus_message* reply, void* data, sd_bus_error* error)
{
    (void)bus, (void)path, (void)interface, (void)property, (void)error;
    return sd_bus_message_append(reply, "u", *(unsigned*)data);
}

static const sd_bus_vtable night_light[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("running", "b", read_running, 0, 0),
    SD_BUS_PROPERTY("currentTemperature", "u", read_temperature, 0, 0),
    SD_BUS_VTABLE_END,
};

int main(int argc, char** argv)
{
    static unsigned kelvin;
    sd_bus* bus = NULL;
    if (argc != 2 || sd_bus_open_user(&bus) < 0)
        return 2;
    kelvin = (unsigned)strtoul(argv[1], NULL, 10);
    if (sd_bus_add_object_vtable(bus, NULL, "/org/kde/KWin/NightLight", "org.kde.KWin.NightLight", night_light,
                                 &kelvin) < 0 ||
        sd_bus_request_name(bus, "org.kde.KWin", 0) < 0)
        return 1;
    for (;;) {
        const int processed = sd_bus_process(bus, NULL);
        if (processed < 0)
            return 1;
        if (processed == 0 && sd_bus_wait(bus, (uint64_t)-1) < 0)
            return 1;
    }
}
