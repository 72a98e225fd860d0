#include "night_light.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "night_light_blobs.h"

namespace {

NightLight read(const Bytes* state, const Bytes* settings, int minutes)
{
    return read_night_light(state ? state->data() : nullptr, state ? state->size() : 0,
                            settings ? settings->data() : nullptr, settings ? settings->size() : 0, minutes);
}

TEST(NightLight, ReadsTheDocumentedBlobToItsFigures)
{
    const NightLight light = read(&state_off, &example, 12 * 60);
    EXPECT_EQ(light.kelvin, 2790u);
    EXPECT_TRUE(light.scheduled);
    EXPECT_TRUE(light.set_hours);
    EXPECT_EQ(light.from, 75);  // 01:15
    EXPECT_EQ(light.to, 0);     // 00:00
}

// The state alone says on or off; the schedule says whose "on" it is, and
// whether "off" waits for it.
TEST(NightLight, IsOnAsItsStateSaysAndByItsScheduleInsideItsHours)
{
    Bytes cut = example;
    cut.resize(30);
    const struct {
        const char* name;
        const Bytes* state;
        const Bytes* settings;
        int minutes;
        NightLightNow now;
    } cases[] = {
        {"never set", nullptr, nullptr, 600, NightLightNow::off},
        {"switched on", &state_on, nullptr, 600, NightLightNow::on},
        {"switched on outside its hours", &state_on, &sunset, 600, NightLightNow::on},
        {"off", &state_off, nullptr, 600, NightLightNow::off},
        // Set hours 01:15 to 00:00 wrap past midnight.
        {"set hours, inside", &state_on, &example, 23 * 60 + 59, NightLightNow::on_by_schedule},
        {"set hours, at the start", &state_on, &example, 75, NightLightNow::on_by_schedule},
        {"set hours, before the start", &state_off, &example, 74, NightLightNow::scheduled_off_now},
        {"sunset to sunrise, evening", &state_on, &sunset, 21 * 60, NightLightNow::on_by_schedule},
        {"sunset to sunrise, morning", &state_on, &sunset, 7 * 60 + 11, NightLightNow::on_by_schedule},
        {"sunset to sunrise, day", &state_off, &sunset, 12 * 60, NightLightNow::scheduled_off_now},
        // Switched off inside its hours: off until its next evening.
        {"switched off in its hours", &state_off, &sunset, 21 * 60, NightLightNow::scheduled_off_now},
        // A schedule ends at its last minute, across midnight too.
        {"set hours, at the end", &state_on, &example, 0, NightLightNow::on},
        {"sunset to sunrise, at sunrise", &state_on, &sunset, 7 * 60 + 12, NightLightNow::on},
        // The schedule's switch there, and off.
        {"a schedule switched off", &state_off, &sunset_unscheduled, 21 * 60, NightLightNow::off},
        // A wide string before the fields is skipped whole, two bytes a unit.
        {"a wide string first", &state_on, &sunset_after_wide_string, 21 * 60, NightLightNow::on_by_schedule},
        // Settings that cannot be read leave the state to say it.
        {"on, its settings damaged", &state_on, &cut, 600, NightLightNow::on},
        {"off, its settings damaged", &state_off, &cut, 600, NightLightNow::off},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.state, c.settings, c.minutes).now, c.now) << c.name;
    EXPECT_EQ(read(&state_off, &sunset_after_wide_string, 0).kelvin, 4500u);
    EXPECT_TRUE(read(&state_on, &cut, 600).settings_unreadable);
    EXPECT_EQ(read(&state_on, &cut, 600).kelvin, 0u);
}

// An id of two bytes, low byte first: 2560 (0x0A00) is no field 10, and the
// schedule stays sunset to sunrise.
TEST(NightLight, ReadsAnIdOfTwoBytesLowFirst)
{
    const Bytes settings = wrapped({0x43, 0x42, 0x01, 0x00, 0x02, 0x01, 0xE2, 0x00, 0x0A, 0x01, 0xCA, 0x32, 0x0E, 0x13,
                                    0x2E, 0x17, 0x00, 0xCA, 0x3C, 0x0E, 0x07, 0x2E, 0x0C, 0x00, 0x00});
    const NightLight light = read(&state_on, &settings, 21 * 60);
    EXPECT_FALSE(light.set_hours);
    EXPECT_EQ(light.now, NightLightNow::on_by_schedule);
}

// Damage of every kind is never a crash or a read past the data (run under
// the sanitizers too): every blob cut at every length, every byte of it
// changed to values that make varints that do not end, ids and types out
// of range, lengths past the end; another header; a schedule out of range.
// A damaged state cannot be told; damaged settings are settings that
// cannot be read.
TEST(NightLight, DamagedBlobsCannotBeTold)
{
    for (const Bytes* blob : {&example, &state_on, &sunset}) {
        const bool is_state = blob == &state_on;
        for (std::size_t cut = 1; cut < blob->size() - 3; ++cut) {
            const Bytes shorter(blob->begin(), blob->begin() + std::ptrdiff_t(cut));
            const NightLight light = is_state ? read(&shorter, nullptr, 0) : read(&state_off, &shorter, 0);
            if (is_state)
                EXPECT_EQ(light.now, NightLightNow::cannot_tell) << "cut at " << cut;
            else
                EXPECT_TRUE(light.settings_unreadable) << "cut at " << cut;
        }
        for (std::size_t at = 0; at < blob->size(); ++at) {
            for (const unsigned char value : {0x00, 0x7f, 0x80, 0xc0, 0xcb, 0xff}) {
                Bytes changed = *blob;
                changed[at] = value;
                // Whatever it reads as, it reads within the bytes.
                (void)(is_state ? read(&changed, nullptr, 0) : read(&state_off, &changed, 0));
            }
        }
    }
    Bytes other_header = example;
    other_header[2] = 0x02;
    EXPECT_TRUE(read(&state_off, &other_header, 0).settings_unreadable);
    Bytes hour_25 = sunset;
    hour_25[19 + 13] = 0x19;  // sunset at 25:23
    EXPECT_TRUE(read(&state_on, &hour_25, 0).settings_unreadable);
    EXPECT_EQ(read(&state_on, &hour_25, 0).now, NightLightNow::on);
    // A varint that never ends: the state's change time, all continuation bytes.
    const Bytes endless = wrapped({0x43, 0x42, 0x01, 0x00, 0xC6, 0x14, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
                                   0x80, 0x80, 0x80, 0x80, 0x80, 0x00});
    EXPECT_EQ(read(&endless, nullptr, 0).now, NightLightNow::cannot_tell);
}

}  // namespace
