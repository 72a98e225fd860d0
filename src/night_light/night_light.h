#pragma once

// Windows' Night light, read from the two blobs its registry keeps under
// CloudStore (bluelightreduction.settings and .bluelightreductionstate):
// each a Compact Binary struct that carries, in a list of bytes, the
// payload: another such struct. What is known of them is the public
// reverse-engineering of the format; Microsoft documents none of it, so a
// blob that reads otherwise is "cannot be told".

#include <cstddef>

enum class NightLightNow { cannot_tell, off, on, on_by_schedule, scheduled_off_now };

struct NightLight {
    NightLightNow now = NightLightNow::off;
    // The settings blob could not be read: on or off is still told, by
    // the state alone, but no temperature or schedule.
    bool settings_unreadable = false;
    unsigned kelvin = 0;  // its colour temperature, where the settings give it
    // The schedule, in minutes after midnight, local time: set hours, or
    // sunset to sunrise.
    bool scheduled = false;
    bool set_hours = false;
    int from = 0;
    int to = 0;
};

// Night light as the blobs tell it at `local_minutes` after midnight: the
// state alone says on or off; the settings add the temperature and the
// schedule, whether "on" is its schedule's, and whether "off" waits for
// it. A blob that is absent (null) is a Night light never switched on, or
// never scheduled.
NightLight read_night_light(const unsigned char* state, std::size_t state_length, const unsigned char* settings,
                            std::size_t settings_length, int local_minutes);
