// Night light as the two blobs tell it: their payloads read into fields
// by id, then the state and the schedule against the local time.

#include "night_light.h"

#include <cstdint>

#include "compact_binary.h"

namespace {

constexpr std::uint32_t out_of_range = 0xffffffff;

// A time of day, a struct of hour (field 0) and minute (field 1), each
// left out when 0, in minutes after midnight.
std::uint32_t read_time(CbReader& reader)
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
    return hour > 23 || minute > 59 ? out_of_range : hour * 60 + minute;
}

// The fields of a CloudStore blob's payload, by id: an integer's value, a
// struct's as a time of day; ids past the last are passed over. Zeroed by
// the caller: a field not there is 0.
struct Payload {
    std::uint32_t value[61];
    bool present[61];
};

// The payload: a struct that carries, in a list of bytes, another
// Compact Binary struct. False where the blob cannot be read.
bool read_payload(const unsigned char* bytes, std::size_t length, Payload& payload)
{
    CbReader outer, reader;
    if (!open_compact_binary(bytes, length, outer))
        return false;
    read_value(outer, cb::structure);
    if (outer.damaged || !open_compact_binary(outer.payload, outer.payload_length, reader))
        return false;
    CbField field;
    while (read_field(reader, field)) {
        const std::uint32_t value =
            field.type == cb::structure ? read_time(reader) : read_value(reader, field.type);
        if (field.id <= 60) {
            payload.value[field.id] = value;
            payload.present[field.id] = true;
        }
    }
    return !reader.damaged;
}

bool within(int minutes, int from, int to)
{
    return from <= to ? minutes >= from && minutes < to : minutes >= from || minutes < to;
}

}  // namespace

NightLight read_night_light(const unsigned char* state, std::size_t state_length, const unsigned char* settings,
                            std::size_t settings_length, int local_minutes)
{
    NightLight light;
    // A blob that is not there is Night light never switched on, or never
    // scheduled: no fields.
    Payload switched = {}, set = {};
    if (state && !read_payload(state, state_length, switched)) {
        light.now = NightLightNow::cannot_tell;
        return light;
    }
    // The settings' field 0: the schedule on. Field 10 there: set hours
    // (20 to 30), else sunset to sunrise (50 to 60); field 40, the colour
    // temperature.
    const bool read = !settings || read_payload(settings, settings_length, set);
    const bool hours = set.present[10];
    const std::uint32_t from = set.value[hours ? 20 : 50], to = set.value[hours ? 30 : 60];
    const std::uint32_t kelvin = set.value[40];
    light.settings_unreadable =
        !read || from >= 24 * 60 || to >= 24 * 60 || (set.present[40] && (kelvin < 1000 || kelvin > 10000));
    if (!light.settings_unreadable) {
        light.scheduled = set.value[0] != 0;
        light.set_hours = hours;
        light.kelvin = kelvin;
        light.from = int(from);
        light.to = int(to);
    }
    // The state's field 0 there, whatever it holds: on.
    const bool in_hours = light.scheduled && within(local_minutes, light.from, light.to);
    if (switched.present[0])
        light.now = in_hours ? NightLightNow::on_by_schedule : NightLightNow::on;
    else
        light.now = light.scheduled ? NightLightNow::scheduled_off_now : NightLightNow::off;
    return light;
}
