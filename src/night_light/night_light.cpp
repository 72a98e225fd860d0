#include "night_light.h"

#include <cstdint>

#include "compact_binary.h"

namespace {

// The payload of a CloudStore blob: a struct that carries, in a list of
// bytes, another Compact Binary struct, which `payload` reads.
bool open_payload(const unsigned char* bytes, std::size_t length, CbReader& payload)
{
    CbReader outer;
    if (!open_compact_binary(bytes, length, outer))
        return false;
    read_value(outer, cb::structure);
    return !outer.damaged && open_compact_binary(outer.payload, outer.payload_length, payload);
}

// A time of day, a struct of hour (field 0) and minute (field 1), each
// left out when 0, in minutes after midnight; -1 when it is out of range.
int read_time(CbReader& reader)
{
    std::uint32_t hour = 0, minute = 0;
    CbField field;
    while (read_field(reader, field)) {
        const std::uint32_t value = read_value(reader, field.type);
        if (field.id == 0)
            hour = value;
        else if (field.id == 1)
            minute = value;
    }
    return hour > 23 || minute > 59 ? -1 : int(hour * 60 + minute);
}

struct Settings {
    bool schedule_on = false;
    bool set_hours = false;
    int start = 0, end = 0, sunset = 0, sunrise = 0;
    unsigned kelvin = 0;
};

// False where the blob cannot be read.
bool read_settings(const unsigned char* bytes, std::size_t length, Settings& settings)
{
    CbReader reader;
    if (!open_payload(bytes, length, reader))
        return false;
    CbField field;
    while (read_field(reader, field)) {
        int* time = field.id == 20 ? &settings.start
                    : field.id == 30 ? &settings.end
                    : field.id == 50 ? &settings.sunset
                    : field.id == 60 ? &settings.sunrise
                                     : nullptr;
        if (time && field.type == cb::structure) {
            if ((*time = read_time(reader)) < 0)
                return false;
            continue;
        }
        const std::uint32_t value = read_value(reader, field.type);
        if (field.id == 0)
            settings.schedule_on = value != 0;
        else if (field.id == 10)
            settings.set_hours = true;  // present: set hours, whatever it holds
        else if (field.id == 40 && (value < 1000 || value > 10000))
            return false;
        else if (field.id == 40)
            settings.kelvin = value;
    }
    return !reader.damaged;
}

// Whether the state says Night light was switched on (its field 0 is
// there, whatever it holds); -1 when the blob cannot be read.
int read_switched_on(const unsigned char* bytes, std::size_t length)
{
    CbReader reader;
    if (!open_payload(bytes, length, reader))
        return -1;
    bool on = false;
    CbField field;
    while (read_field(reader, field)) {
        on = on || field.id == 0;
        read_value(reader, field.type);
    }
    return reader.damaged ? -1 : on;
}

bool within(int minutes, int from, int to)
{
    return from <= to ? minutes >= from && minutes < to : minutes >= from || minutes < to;
}

}  // namespace

NightLight read_night_light(const unsigned char* state, std::size_t state_length, const unsigned char* settings_bytes,
                            std::size_t settings_length, int local_minutes)
{
    NightLight light;
    const int switched_on = state ? read_switched_on(state, state_length) : 0;
    Settings settings;
    if (switched_on < 0 || (settings_bytes && !read_settings(settings_bytes, settings_length, settings))) {
        light.now = NightLightNow::cannot_tell;
        return light;
    }
    light.kelvin = settings.kelvin;
    light.scheduled = settings.schedule_on;
    light.set_hours = settings.set_hours;
    light.from = settings.set_hours ? settings.start : settings.sunset;
    light.to = settings.set_hours ? settings.end : settings.sunrise;
    if (switched_on)
        light.now = NightLightNow::on;
    else if (light.scheduled)
        light.now = within(local_minutes, light.from, light.to) ? NightLightNow::on_by_schedule
                                                                 : NightLightNow::scheduled_off_now;
    return light;
}
