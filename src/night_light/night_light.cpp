#include "night_light.h"

#include <cstdint>

#include "compact_binary.h"

namespace {

// The payload: the first list of bytes, in the struct or the structs it
// holds, that is itself a Compact Binary struct.
bool find_payload(CbReader& reader, CbReader& payload, int depth)
{
    CbField field;
    while (depth < 8 && read_field(reader, field)) {
        if (field.type == CbType::structure) {
            if (find_payload(reader, payload, depth + 1))
                return true;
            continue;
        }
        const bool bytes = field.type == CbType::list && reader.at < reader.end &&
                           (CbType(*reader.at & 0x1f) == CbType::int8 || CbType(*reader.at & 0x1f) == CbType::uint8);
        const unsigned char* list;
        std::size_t length;
        if (bytes && read_byte_list(reader, list, length)) {
            if (open_compact_binary(list, length, payload))
                return true;
        } else if (bytes || !skip_value(reader, field.type)) {
            return false;
        }
    }
    return false;
}

bool open_payload(const unsigned char* bytes, std::size_t length, CbReader& payload)
{
    CbReader outer;
    return open_compact_binary(bytes, length, outer) && find_payload(outer, payload, 0);
}

// A time of day, a struct of hour (field 0) and minute (field 1), each
// left out when 0; -1 when it is damaged or out of range.
int read_time(CbReader& reader)
{
    std::int64_t hour = 0, minute = 0, value;
    CbField field;
    while (read_field(reader, field)) {
        if (field.id > 1) {
            if (!skip_value(reader, field.type))
                return -1;
            continue;
        }
        if (!read_integer(reader, field.type, value))
            return -1;
        (field.id == 0 ? hour : minute) = value;
    }
    if (reader.damaged || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return -1;
    return int(hour * 60 + minute);
}

struct Settings {
    bool read = false;
    bool schedule_on = false;
    bool set_hours = false;
    int start = 0, end = 0, sunset = 0, sunrise = 0;
    unsigned kelvin = 0;
};

Settings read_settings(const unsigned char* bytes, std::size_t length)
{
    Settings settings;
    CbReader reader;
    if (!open_payload(bytes, length, reader))
        return settings;
    CbField field;
    std::int64_t value;
    while (read_field(reader, field)) {
        int* time = field.id == 20 ? &settings.start
                    : field.id == 30 ? &settings.end
                    : field.id == 50 ? &settings.sunset
                    : field.id == 60 ? &settings.sunrise
                                     : nullptr;
        if (time && field.type == CbType::structure) {
            if ((*time = read_time(reader)) < 0)
                return settings;
        } else if (field.id == 0 || field.id == 10 || field.id == 40) {
            if (!read_integer(reader, field.type, value))
                return settings;
            if (field.id == 0)
                settings.schedule_on = value != 0;
            else if (field.id == 10)
                settings.set_hours = true;  // present: set hours, whatever it holds
            else if (value >= 1000 && value <= 10000)
                settings.kelvin = unsigned(value);
            else
                return settings;
        } else if (!skip_value(reader, field.type)) {
            return settings;
        }
    }
    settings.read = !reader.damaged;
    return settings;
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
        if (!skip_value(reader, field.type))
            return -1;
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
    if (settings_bytes && !(settings = read_settings(settings_bytes, settings_length)).read) {
        light.now = NightLightNow::cannot_tell;
        return light;
    }
    if (switched_on < 0) {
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
