/* KWin's night light as no real KWin gives it: Plasma 6's interface
 * (org.kde.KWin.NightLight at /org/kde/KWin/NightLight, on KWin's name)
 * whose properties have the wrong types: `running` a double (1.0) and
 * `currentTemperature` a string ("3500"). A reader that takes only what
 * KWin defines (booleans and unsigned integers) cannot tell its state.
 * Usage: fake-kwin-night-light (serves until killed) */
#include <stdint.h>

#include <systemd/sd-bus.h>

static int read_running(sd_bus* bus, const char* path, const char* interface, const char* property,
                        sd_bus_message* reply, void* data, sd_bus_error* error)
{
    (void)bus, (void)path, (void)interface, (void)property, (void)data, (void)error;
    return sd_bus_message_append(reply, "d", 1.0);
}

static int read_temperature(sd_bus* bus, const char* path, const char* interface, const char* property,
                            sd_bus_message* reply, void* data, sd_bus_error* error)
{
    (void)bus, (void)path, (void)interface, (void)property, (void)data, (void)error;
    return sd_bus_message_append(reply, "s", "3500");
}

static const sd_bus_vtable night_light[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("running", "d", read_running, 0, 0),
    SD_BUS_PROPERTY("currentTemperature", "s", read_temperature, 0, 0),
    SD_BUS_VTABLE_END,
};

int main(void)
{
    sd_bus* bus = NULL;
    if (sd_bus_open_user(&bus) < 0 ||
        sd_bus_add_object_vtable(bus, NULL, "/org/kde/KWin/NightLight", "org.kde.KWin.NightLight", night_light,
                                 NULL) < 0 ||
        sd_bus_request_name(bus, "org.kde.KWin", 0) < 0)
        return 1;
    for (;;) {
        const int processed = sd_bus_process(bus, NULL);
        if (processed < 0)
            return 1;
        if (processed == 0 && sd_bus_wait(bus, UINT64_MAX) < 0)
            return 1;
    }
}
