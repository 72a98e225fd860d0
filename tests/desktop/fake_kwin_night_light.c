/* KWin's night light as no real KWin gives it: Plasma 6's interface
 * (org.kde.KWin.NightLight at /org/kde/KWin/NightLight, on KWin's name),
 * in one of two ways:
 *   wrong-types   `running` a double (1.0) and `currentTemperature` a
 *                 string ("3500"), where KWin defines a boolean and an
 *                 unsigned integer;
 *   out-of-range  on, at 1 K;
 *   alone         on at 3500 K and not suspended, as KWin is, but with no
 *                 global-shortcut service beside it to press its
 *                 shortcut through.
 * Usage: fake-kwin-night-light MODE (serves until killed) */
#include <stdint.h>
#include <string.h>

#include <systemd/sd-bus.h>

/* Serves a fake Night Light object on the user's bus under KWin's name, with property values
   chosen by the mode argument. main opens the bus, registers the vtable of that mode, takes the
   name and then processes messages until an error or a kill. When a client reads a property,
   sd-bus calls the getter its vtable entry names, and the getter appends the value to the reply.
   The getters keep no state, so a property reads the same each time. */
static int wrong_running(sd_bus* bus, const char* path, const char* interface, const char* property,
                         sd_bus_message* reply, void* data, sd_bus_error* error)
{
    (void)bus, (void)path, (void)interface, (void)property, (void)data, (void)error;
    /* The "d" matches the vtable's signature, so the reply is well formed and it is left to the
       client to notice the type. The argument must be a double: 1 would be passed as an int and
       misread. */
    return sd_bus_message_append(reply, "d", 1.0);
}

static int wrong_temperature(sd_bus* bus, const char* path, const char* interface, const char* property,
                             sd_bus_message* reply, void* data, sd_bus_error* error)
{
    (void)bus, (void)path, (void)interface, (void)property, (void)data, (void)error;
    /* The digits spell a plausible temperature, so only the type is wrong. */
    return sd_bus_message_append(reply, "s", "3500");
}

static const sd_bus_vtable wrong_types[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("running", "d", wrong_running, 0, 0),
    SD_BUS_PROPERTY("currentTemperature", "s", wrong_temperature, 0, 0),
    SD_BUS_VTABLE_END,
};

static int in_range_but_temperature(sd_bus* bus, const char* path, const char* interface, const char* property,
                                    sd_bus_message* reply, void* data, sd_bus_error* error)
{
    (void)bus, (void)path, (void)interface, (void)data, (void)error;
    /* Matches both currentTemperature and targetTemperature. */
    if (strstr(property, "Temperature"))
        return sd_bus_message_append(reply, "u", 1u);
    /* Gives 1 for running and enabled and 0 for inhibited, where strcmp returns 0. */
    return sd_bus_message_append(reply, "b", strcmp(property, "inhibited") != 0);
}

/* The signatures are the proper ones here, so the temperature is all a client can object to. */
static const sd_bus_vtable out_of_range[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("running", "b", in_range_but_temperature, 0, 0),
    SD_BUS_PROPERTY("enabled", "b", in_range_but_temperature, 0, 0),
    SD_BUS_PROPERTY("inhibited", "b", in_range_but_temperature, 0, 0),
    SD_BUS_PROPERTY("currentTemperature", "u", in_range_but_temperature, 0, 0),
    SD_BUS_PROPERTY("targetTemperature", "u", in_range_but_temperature, 0, 0),
    SD_BUS_VTABLE_END,
};

static int on_alone(sd_bus* bus, const char* path, const char* interface, const char* property,
                    sd_bus_message* reply, void* data, sd_bus_error* error)
{
    (void)bus, (void)path, (void)interface, (void)data, (void)error;
    if (strstr(property, "Temperature"))
        return sd_bus_message_append(reply, "u", 3500u);
    /* True only for a name that is neither: running and enabled give 1, inhibited and daylight
       give 0. */
    return sd_bus_message_append(reply, "b", strcmp(property, "inhibited") && strcmp(property, "daylight"));
}

/* A "u" property must have "Temperature" in its name, or on_alone would append a boolean where the
   signature wants an unsigned integer and the read would fail. */
static const sd_bus_vtable alone[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("running", "b", on_alone, 0, 0),
    SD_BUS_PROPERTY("enabled", "b", on_alone, 0, 0),
    SD_BUS_PROPERTY("inhibited", "b", on_alone, 0, 0),
    SD_BUS_PROPERTY("daylight", "b", on_alone, 0, 0),
    SD_BUS_PROPERTY("currentTemperature", "u", on_alone, 0, 0),
    SD_BUS_PROPERTY("targetTemperature", "u", on_alone, 0, 0),
    SD_BUS_VTABLE_END,
};

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    sd_bus* bus = NULL;
    if (sd_bus_open_user(&bus) < 0)
        return 1;
    /* Stays negative for a missing or unknown mode, so the program exits with 1 before it takes
       the name. */
    int added = -1;
    if (!strcmp(mode, "wrong-types"))
        added = sd_bus_add_object_vtable(bus, NULL, "/org/kde/KWin/NightLight", "org.kde.KWin.NightLight",
                                         wrong_types, NULL);
    else if (!strcmp(mode, "out-of-range"))
        added = sd_bus_add_object_vtable(bus, NULL, "/org/kde/KWin/NightLight", "org.kde.KWin.NightLight",
                                         out_of_range, NULL);
    else if (!strcmp(mode, "alone"))
        added = sd_bus_add_object_vtable(bus, NULL, "/org/kde/KWin/NightLight", "org.kde.KWin.NightLight", alone,
                                         NULL);
    /* The object is added before the name is taken, so a client that waits for the name finds it
       in place. With flags 0 the request neither queues nor replaces: it fails if another program
       owns the name. */
    if (added < 0 || sd_bus_request_name(bus, "org.kde.KWin", 0) < 0)
        return 1;
    for (;;) {
        const int processed = sd_bus_process(bus, NULL);
        if (processed < 0)
            return 1;
        /* A positive result means something was handled and more may be queued, so it waits,
           without a time limit, only once there is nothing left to do. */
        if (processed == 0 && sd_bus_wait(bus, UINT64_MAX) < 0)
            return 1;
    }
}
