#include "profiles.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "atoms.h"
#include "failure.h"
#include "icc_profile.h"
#include "wait.h"

namespace {

// A profile of up to 4 MiB is read whole; a longer one is named, not read.
constexpr std::uint32_t most_words = 1u << 20;

// Output and root-window properties answer alike: a 32-byte header, then
// the value.
struct PropertyReply {
    std::uint8_t response_type, format;
    std::uint16_t sequence;
    std::uint32_t length, type, bytes_after, value_units;
    std::uint8_t pad[12];
};
static_assert(sizeof(PropertyReply) == 32);

// The value's bytes, where the reply holds them all; else none.
MonitorProfile profile_in(const void* answer, const char* origin)
{
    const auto* reply = static_cast<const PropertyReply*>(answer);
    if (!reply || reply->value_units == 0)
        return {};
    const std::size_t bytes = std::size_t{reply->value_units} * (reply->format / 8u);
    // A property that is there but whose reply cannot hold it is a profile
    // that cannot be read, never none: a calibration would be lost for it.
    if ((reply->format != 8 && reply->format != 16 && reply->format != 32) || bytes > std::size_t{reply->length} * 4)
        return {nullptr, 0, nullptr, origin, false, "the X server's reply is malformed"};
    // A value with more left is read as far as the profile says it goes; a
    // profile longer than what was read is named, not read.
    const auto* value = reinterpret_cast<const unsigned char*>(reply + 1);
    if (reply->bytes_after > 0 && declared_length(value, bytes) > bytes)
        return {nullptr, 0, nullptr, origin, false, "it is larger than 4 MiB, the most that is read"};
    return {value, bytes, nullptr, origin, false, nullptr};
}

// The root window's property of a screen's monitor k, which is also the
// output's own for k = 0: "_ICC_PROFILE", "_ICC_PROFILE_1", ...
void profile_atom_name(int k, char* name, std::size_t room)
{
    if (k == 0)
        std::snprintf(name, room, "_ICC_PROFILE");
    else
        std::snprintf(name, room, "_ICC_PROFILE_%d", k);
}

bool same_bytes(const MonitorProfile& a, const MonitorProfile& b)
{
    return a.length == b.length && (!a.length || !std::memcmp(a.bytes, b.bytes, a.length));
}

// A profile is there when it was read, or named and could not be.
bool found(const MonitorProfile& profile)
{
    return profile.bytes || profile.unreadable;
}

}  // namespace

void ask_profile_atoms(xcb_connection_t* connection, ProfileAtoms& atoms)
{
    atoms.asked = true;
    for (int k = 0; k < max_profile_atoms; ++k) {
        char name[24];
        profile_atom_name(k, name, sizeof name);
        atoms.sequences[k] = ask_atom(connection, name);
    }
}

Profiles::~Profiles()
{
    for (int i = 0; replies && i < output_count + root_count; ++i)
        std::free(replies.get()[i]);
}

bool ask_profiles(xcb_connection_t* connection, const XDisplay& display, ProfileAtoms& atoms,
                  const Crtcs& crtcs, Profiles& profiles)
{
    xcb_atom_t found[max_profile_atoms] = {};
    // Answered with RandR's version and the CRTCs, which are in by now.
    for (int k = 0; k < max_profile_atoms && atoms.asked; ++k)
        found[k] = wait_for_atom(connection, atoms.sequences[k]);
    profiles.output_count = crtcs.output_count;
    profiles.root_count = display.screen_count * max_profile_atoms;
    const int total = profiles.output_count + profiles.root_count;
    profiles.output_sequences = allocate<unsigned>(static_cast<std::size_t>(profiles.output_count));
    profiles.root_sequences = allocate<unsigned>(static_cast<std::size_t>(profiles.root_count));
    profiles.replies = allocate<void*>(static_cast<std::size_t>(total));
    profiles.of_crtcs = allocate<MonitorProfile>(static_cast<std::size_t>(crtcs.count));
    if (!profiles.output_sequences || !profiles.root_sequences || !profiles.replies || !profiles.of_crtcs) {
        set_failure("out of memory");
        return false;
    }
    for (int i = 0; i < total; ++i)
        profiles.replies.get()[i] = nullptr;
    for (int i = 0; i < profiles.output_count; ++i)
        profiles.output_sequences.get()[i] =
            found[0] ? xcb_randr_get_output_property(connection, crtcs.output(i).id, found[0],
                                                     XCB_GET_PROPERTY_TYPE_ANY, 0, most_words, 0, 0)
                           .sequence
                     : 0;
    for (int s = 0; s < display.screen_count; ++s)
        for (int k = 0; k < max_profile_atoms; ++k)
            profiles.root_sequences.get()[s * max_profile_atoms + k] =
                found[k] ? xcb_get_property(connection, 0, display.roots[s], found[k], XCB_GET_PROPERTY_TYPE_ANY,
                                            0, most_words)
                               .sequence
                         : 0;
    for (int k = 0; k < max_profile_atoms; ++k) {
        char name[24];
        profile_atom_name(k, name, sizeof name);
        std::snprintf(profiles.origins[k], sizeof profiles.origins[k], "the root window's %s", name);
    }
    return true;
}

void receive_profiles(xcb_connection_t* connection, const XDisplay& display, const Crtcs& crtcs,
                      Profiles& profiles)
{
    void** replies = profiles.replies.get();
    for (int i = 0; i < profiles.output_count; ++i)
        if (const unsigned sequence = profiles.output_sequences.get()[i])
            replies[i] = wait_for_answer(connection, sequence, nullptr, nullptr);
    for (int r = 0; r < profiles.root_count; ++r)
        if (const unsigned sequence = profiles.root_sequences.get()[r])
            replies[profiles.output_count + r] = wait_for_answer(connection, sequence, nullptr, nullptr);
    // The screens' monitors counted in the order of their CRTCs, for the
    // root window's properties.
    int monitors_of_screen[max_screens] = {};
    for (int k = 0; k < crtcs.count; ++k) {
        MonitorProfile& profile = profiles.of_crtcs.get()[k];
        profile = {};
        bool drives = false;
        for (int i = 0; i < profiles.output_count; ++i) {
            if (crtcs.output(i).crtc != k)
                continue;
            drives = true;
            const MonitorProfile own = profile_in(replies[i], "the output's _ICC_PROFILE");
            if (!found(own))
                continue;
            if (!found(profile))
                profile = own;
            else
                profile.outputs_differ = profile.outputs_differ || !same_bytes(profile, own);
        }
        if (!drives)
            continue;
        const int screen = crtcs.crtc(k).screen - display.first_screen;
        const int n = monitors_of_screen[screen]++;
        if (!found(profile) && n < max_profile_atoms)
            profile = profile_in(replies[profiles.output_count + screen * max_profile_atoms + n], profiles.origins[n]);
    }
}
