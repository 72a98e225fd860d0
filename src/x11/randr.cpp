/*
 * Lists the CRTCs and outputs of a display's screens in one flat Crtcs, then adds gamma sizes,
 * output names and the link from an output to the CRTC it drives. list_crtcs has to run first,
 * because the later functions loop over the counts and ids it stores, and the ramp tests at the
 * end look at sizes that read_gamma_sizes_and_names fills in. Requests go out in batches before
 * their replies are waited for, so the number of round trips does not grow with the number of
 * CRTCs. A missing reply is sorted into a broken connection, a refusal with an X error, or a
 * malformed answer.
 */
#include "randr.h"

#include <cstdio>
#include <cstring>

#include <xcb/xcbext.h>

#include "failure.h"
#include "shown_text.h"
#include "wait.h"

// libxcb keeps its own cache index for the extension in the second member and fills it in on first
// use, so this object cannot be const and every lookup should go through this one.
xcb_extension_t xwayland_extension = {"XWAYLAND", 0};

namespace {

void set_xwayland_failure()
{
    set_compositor_failure("the X display \"%s\" is Xwayland, where the Wayland compositor owns gamma: "
                           "use its night-light or colour settings",
                           shown_display());
}

// The minor number counts only when the majors are equal: 2.0 passes a test for 1.3 although its
// minor is smaller, and 1.2 does not.
bool randr_version_at_least(const xcb_randr_query_version_reply_t& version, unsigned major,
                            unsigned minor)
{
    return version.major_version > major ||
           (version.major_version == major && version.minor_version >= minor);
}

// The CRTC and output lists of a resources reply, checked against its
// length. Both kinds of resources reply share this layout.
struct ResourceLists {
    // Both pointers lead into the reply and nothing is copied, so the reply has to outlive this
    // struct.
    const xcb_randr_crtc_t* crtcs;
    int crtc_count;
    const xcb_randr_output_t* outputs;
    int output_count;
    // Goes back to the server with each output info request, which RandR checks against its
    // current configuration.
    xcb_timestamp_t config_time;
};

// The CRTC ids follow the fixed part of the reply directly, and the output ids follow them. Two
// CRTCs and three outputs take 20 bytes, so such a reply needs a length of at least 5 four-byte
// units. What comes after the outputs is not looked at.
template <typename Reply>
bool read_resource_lists(const Reply& reply, ResourceLists& lists)
{
    // The step past the struct below finds the ids only if the struct is as large as the 32 bytes
    // that an X reply has before its counted part.
    static_assert(sizeof(Reply) == 32);
    const std::size_t available = std::size_t{reply.length} * 4;
    if (4 * (std::size_t{reply.num_crtcs} + reply.num_outputs) > available)
        return false;
    const auto* crtcs = reinterpret_cast<const xcb_randr_crtc_t*>(&reply + 1);
    lists = {crtcs, reply.num_crtcs, crtcs + reply.num_crtcs, reply.num_outputs,
             reply.config_timestamp};
    return true;
}

// Resources of every screen: the current ones on RandR 1.3 and later (the
// full request would make the server probe every output).
template <typename Reply, typename Cookie, Cookie (*request)(xcb_connection_t*, xcb_window_t)>
struct ResourcesRequest {
    // Only queues the requests. `cookies` needs room for display.screen_count entries, in the
    // order that receive takes them.
    static void send(xcb_connection_t* connection, const XDisplay& display, Cookie* cookies)
    {
        for (int i = 0; i < display.screen_count; ++i)
            cookies[i] = request(connection, display.roots[i]);
    }
    // Stops at the first screen that fails, so `lists` is complete only when this gives true.
    // `replies` owns the memory that `lists` points into.
    static bool receive(xcb_connection_t* connection, const XDisplay& display, const Cookie* cookies,
                        Owned<Reply>* replies, ResourceLists* lists)
    {
        for (int i = 0; i < display.screen_count; ++i) {
            Owned<xcb_generic_error_t> error;
            replies[i] = wait_for_reply<Reply>(connection, cookies[i].sequence, &error);
            if (!replies[i]) {
                // Tested before the error, since a broken connection also gives no reply and no X
                // error, and would otherwise pass for a malformed answer.
                if (connection_failed(connection))
                    return false;
                if (refused(error))
                    set_failure("the X server did not list the CRTCs of screen %d (X error %u)",
                                display.first_screen + i, error_code(error));
                else
                    set_malformed_failure();
                return false;
            }
            if (!read_resource_lists(*replies[i], lists[i])) {
                set_malformed_failure();
                return false;
            }
        }
        return true;
    }
};
using CurrentResources = ResourcesRequest<xcb_randr_get_screen_resources_current_reply_t,
                                          xcb_randr_get_screen_resources_current_cookie_t,
                                          xcb_randr_get_screen_resources_current>;
using AllResources =
    ResourcesRequest<xcb_randr_get_screen_resources_reply_t, xcb_randr_get_screen_resources_cookie_t,
                     xcb_randr_get_screen_resources>;

// An untrusted connection (ssh -X, or a cookie made untrusted) is shown
// only BIG-REQUESTS and XC-MISC of the server's extensions; a server that
// lacks RandR still lists others. Asked only once RandR was found missing.
bool connection_is_untrusted(xcb_connection_t* connection)
{
    // Gives false whenever the list cannot be had or does not parse, so the untrusted message
    // appears only on a full reading of the names.
    const auto listed = wait_for_reply<xcb_list_extensions_reply_t>(
        connection, xcb_list_extensions(connection).sequence);
    if (!listed)
        return false;
    // Each name is a length byte and that many bytes, within the reply.
    const auto* at = reinterpret_cast<const std::uint8_t*>(listed.get() + 1);
    const auto* end = at + std::size_t{listed->length} * 4;
    for (int i = 0; i < listed->names_len; ++i) {
        // The first test makes the length byte itself readable before the second uses it to see
        // that the whole name fits.
        if (at >= end || at + 1 + *at > end)
            return false;
        const std::size_t length = *at;
        const char* name = reinterpret_cast<const char*>(at + 1);
        const bool hidden_anyway = (length == 12 && !std::memcmp(name, "BIG-REQUESTS", 12)) ||
                                   (length == 7 && !std::memcmp(name, "XC-MISC", 7));
        // One name beyond those two settles it, for an untrusted connection would not have been
        // shown it.
        if (!hidden_anyway)
            return false;
        at += 1 + length;
    }
    return true;
}

void set_no_randr_failure(bool reading)
{
    set_failure("the X display \"%s\" has no RandR 1.2 or later, which gamma-reset needs to %s "
                "gamma", shown_display(), reading ? "read" : "set");
}

// The extension query can itself break the connection, and then the display is not blamed for
// lacking RandR.
void set_missing_randr_failure(xcb_connection_t* connection, bool reading)
{
    if (connection_is_untrusted(connection))
        set_failure("the X display \"%s\" hides RandR from this untrusted connection (as ssh -X "
                    "makes): use ssh -Y or a trusted X authority", shown_display());
    else if (!connection_failed(connection))
        set_no_randr_failure(reading);
}

bool keep_lists(const XDisplay& display, const ResourceLists* lists, Crtcs& crtcs)
{
    // Totals come first because the arrays are allocated once, at their full size, and filled by
    // the second pass.
    int crtc_total = 0, output_total = 0;
    for (int i = 0; i < display.screen_count; ++i) {
        crtc_total += lists[i].crtc_count;
        output_total += lists[i].output_count;
    }
    crtcs.crtcs = allocate<Crtc>(crtc_total);
    crtcs.outputs = allocate<Output>(output_total);
    if (!crtcs.crtcs || !crtcs.outputs) {
        set_failure("out of memory");
        return false;
    }
    crtcs.several_screens = display.screen_count > 1;
    for (int i = 0; i < display.screen_count; ++i) {
        for (int k = 0; k < lists[i].crtc_count; ++k) {
            // crtcs.count is the next free index while the list is filled and goes up with the
            // last field stored, so it has to be zero on entry. The same holds for output_count
            // below.
            crtcs.crtc(crtcs.count).id = lists[i].crtcs[k];
            crtcs.crtc(crtcs.count).names.text[0] = '\0';
            crtcs.crtc(crtcs.count++).screen = display.first_screen + i;
        }
        for (int k = 0; k < lists[i].output_count; ++k) {
            // Marks the one output per screen that ask_output_info asks when it does not want them
            // all.
            crtcs.output(crtcs.output_count).first_of_screen = k == 0;
            // No CRTC is known to be driven by this output until take_output_info finds one.
            crtcs.output(crtcs.output_count).crtc = -1;
            crtcs.output(crtcs.output_count).state = {};
            // Screens keep the display's own numbers: with first_screen 1, the entry at i = 0 is
            // stored as screen 1.
            crtcs.output(crtcs.output_count).screen = display.first_screen + i;
            crtcs.output(crtcs.output_count).id = lists[i].outputs[k];
            crtcs.output(crtcs.output_count++).time = lists[i].config_time;
        }
    }
    return true;
}

// An output's name, if the reply holds all of it.
bool output_name(const xcb_randr_get_output_info_reply_t& info, const char*& name,
                 std::size_t& length)
{
    // The length field counts only what lies beyond the first 32 bytes. This struct is larger than
    // that, so a reply of length 0 does not even hold its fixed fields.
    const std::size_t available = 32 + std::size_t{info.length} * 4;
    if (available < sizeof info)
        return false;
    // The name lies behind three lists of four-byte ids. With 2 CRTCs, 10 modes and no clones it
    // starts at 36 + 48 = 84, and a name of 6 bytes needs 90, which a length of 15 units (92
    // bytes) covers.
    const std::size_t name_at =
        sizeof info + 4 * (std::size_t{info.num_crtcs} + info.num_modes + info.num_clones);
    if (name_at + info.name_len > available)
        return false;
    // Points into the reply and has no terminating null, so it is valid only with `length` and
    // while the reply lives.
    name = reinterpret_cast<const char*>(&info) + name_at;
    length = info.name_len;
    return true;
}

// Adds an output's name to the names of CRTC i, which drives it.
void name_crtc(Crtcs& crtcs, int i, const char* name, std::size_t length)
{
    char* names = crtcs.crtc(i).names.text;
    const std::size_t used = std::strlen(names);
    // Counts the terminating null too, so a room of 1 means the text is full and a further name is
    // dropped.
    const std::size_t room = sizeof crtcs.crtc(i).names.text - used;
    if (used > 0 && room > 1) {
        // The plus sign takes the place of the old terminator, and the next name ends the text
        // anew. After "DP-1", the plus goes to index 4 and the next name starts at index 5.
        names[used] = '+';
        make_shown_name(name, length, names + used + 1, room - 1);
    } else if (used == 0) {
        make_shown_name(name, length, names, room);
    }
}

// Asks the outputs' names and CRTCs: every output's, or the first of each
// screen's (enough to tell Xwayland). `sequences` gets each request's
// number, 0 for an output not asked.
void ask_output_info(xcb_connection_t* connection, const Crtcs& crtcs, bool every_output,
                     unsigned* sequences)
{
    // libxcb also gives 0 for a request it could not send, and take_output_info skips that just
    // like an output not asked.
    for (int i = 0; i < crtcs.output_count; ++i)
        sequences[i] = every_output || crtcs.output(i).first_of_screen
                           ? xcb_randr_get_output_info(connection, crtcs.output(i).id,
                                                       crtcs.output(i).time)
                                 .sequence
                           : 0;
}

// Names the CRTCs after the outputs asked, afresh; gives whether one of
// them is Xwayland's. A name that does not fit its reply is left out: the
// names only help people, and nothing may fail for want of one.
bool take_output_info(xcb_connection_t* connection, Crtcs& crtcs, const unsigned* sequences)
{
    // Without this, a second call, as name_crtcs may make after the sizes were read, would append
    // each name to itself.
    for (int i = 0; i < crtcs.count; ++i)
        crtcs.crtc(i).names.text[0] = '\0';
    bool xwayland = false;
    for (int i = 0; i < crtcs.output_count; ++i) {
        if (!sequences[i])
            continue;
        // Held until the end of this pass, because `name` points into it.
        const auto info = wait_for_reply<xcb_randr_get_output_info_reply_t>(connection, sequences[i]);
        const char* name;
        std::size_t length;
        if (!info || !output_name(*info, name, length))
            continue;
        OutputState& state = crtcs.output(i).state;
        make_shown_name(name, length, state.name, sizeof state.name);
        state.connected = info->connection == XCB_RANDR_CONNECTION_CONNECTED;
        // Before its extension, Xwayland named its outputs XWAYLAND0, ...
        xwayland = xwayland || (length >= 8 && !std::memcmp(name, "XWAYLAND", 8));
        // An output drives a CRTC of its own screen.
        for (int k = 0; k < crtcs.count; ++k) {
            // An output that drives nothing reports CRTC 0. The screen is compared as well, so an
            // equal id on another screen does not match.
            if (info->crtc && crtcs.crtc(k).id == info->crtc &&
                crtcs.crtc(k).screen == crtcs.output(i).screen) {
                name_crtc(crtcs, k, name, length);
                // The index into the Crtcs, not the X id.
                crtcs.output(i).crtc = k;
            }
        }
    }
    return xwayland;
}

}  // namespace

// Goes from the extension answers to the version and then to the lists, and fills `crtcs` only
// once every screen's lists have been received and checked.
bool list_crtcs(xcb_connection_t* connection, const XDisplay& display, Crtcs& crtcs, bool reading)
{
    // Once the request sent after the RandR query is answered, libxcb has
    // the extension's answer and gives it without a wait of its own.
    wait_for_reply<xcb_get_input_focus_reply_t>(connection, display.extension_marker);
    if (connection_failed(connection))
        return false;
    // Comes before RandR, because Xwayland offers RandR as well and would otherwise be taken for a
    // display whose gamma can be set.
    const auto* xwayland = xcb_get_extension_data(connection, &xwayland_extension);
    if (xwayland && xwayland->present) {
        set_xwayland_failure();
        return false;
    }
    const auto* randr = xcb_get_extension_data(connection, &xcb_randr_id);
    if (!randr || !randr->present) {
        set_missing_randr_failure(connection, reading);
        return false;
    }
    // The resources requests leave before the version is known, which saves a round trip on 1.3
    // and later. An older server's answers to them are discarded below.
    const auto version_cookie = xcb_randr_query_version(connection, 1, 3);
    xcb_randr_get_screen_resources_current_cookie_t current[max_screens];
    CurrentResources::send(connection, display, current);
    Owned<xcb_generic_error_t> version_error;
    const auto version =
        wait_for_reply<xcb_randr_query_version_reply_t>(connection, version_cookie.sequence, &version_error);
    // Has to come before the two tests below, which would read a broken connection as a malformed
    // reply.
    if (connection_failed(connection))
        return false;
    if (!version && !refused(version_error)) {
        set_malformed_failure();
        return false;
    }
    // A refused version query counts as having no usable RandR. The null test comes first, so the
    // version is read only when there is one.
    if (!version || !randr_version_at_least(*version, 1, 2)) {
        set_no_randr_failure(reading);
        return false;
    }

    // The entries of `lists` point into whichever reply array gets filled, so both arrays stay in
    // this scope until keep_lists has copied the ids. All are sized by max_screens, which
    // display.screen_count must not exceed.
    ResourceLists lists[max_screens];
    Owned<xcb_randr_get_screen_resources_current_reply_t> current_replies[max_screens];
    Owned<xcb_randr_get_screen_resources_reply_t> all_replies[max_screens];
    if (randr_version_at_least(*version, 1, 3)) {
        if (!CurrentResources::receive(connection, display, current, current_replies, lists))
            return false;
    } else {
        // RandR 1.2 has only the request that probes.
        for (int i = 0; i < display.screen_count; ++i)
            xcb_discard_reply(connection, current[i].sequence);
        // Costs a second round trip, taken only on this older path.
        xcb_randr_get_screen_resources_cookie_t all[max_screens];
        AllResources::send(connection, display, all);
        if (!AllResources::receive(connection, display, all, all_replies, lists))
            return false;
    }
    return keep_lists(display, lists, crtcs);
}

bool read_gamma_sizes_and_names(xcb_connection_t* connection, Crtcs& crtcs, bool every_name)
{
    auto sizes = allocate<xcb_randr_get_crtc_gamma_size_cookie_t>(crtcs.count);
    auto outputs = allocate<unsigned>(crtcs.output_count);
    if (!sizes || !outputs) {
        set_failure("out of memory");
        return false;
    }
    // Both batches are queued before the first wait below, so sizes and names share one round
    // trip.
    for (int i = 0; i < crtcs.count; ++i)
        sizes.get()[i] = xcb_randr_get_crtc_gamma_size(connection, crtcs.crtc(i).id);
    ask_output_info(connection, crtcs, every_name, outputs.get());

    for (int i = 0; i < crtcs.count; ++i) {
        Owned<xcb_generic_error_t> error;
        const auto reply = wait_for_reply<xcb_randr_get_crtc_gamma_size_reply_t>(
            connection, sizes.get()[i].sequence, &error);
        if (!reply) {
            if (connection_failed(connection))
                return false;
            // The names are not read yet at this point, as take_output_info runs only after the
            // sizes.
            char crtc[96];
            describe_crtc(crtcs, i, nullptr, crtc, sizeof crtc);
            if (refused(error))
                set_failure("the X server gave no gamma size for %s (X error %u)", crtc, error_code(error));
            else
                set_malformed_failure();
            return false;
        }
        // Zero is kept as it is and means that the CRTC has no ramp.
        crtcs.crtc(i).size = reply->size;
    }
    const bool xwayland = take_output_info(connection, crtcs, outputs.get());
    // take_output_info passes over missing replies without a word, so a connection lost while it
    // ran shows only here.
    if (connection_failed(connection))
        return false;
    if (xwayland) {
        set_xwayland_failure();
        return false;
    }
    return true;
}

// Sets no failure of its own, not even when memory runs out, so the reason already given stays in
// place. Whether an output is Xwayland's is ignored here.
void name_crtcs(xcb_connection_t* connection, Crtcs& crtcs)
{
    auto outputs = allocate<unsigned>(crtcs.output_count);
    if (!outputs)
        return;
    ask_output_info(connection, crtcs, true, outputs.get());
    take_output_info(connection, crtcs, outputs.get());
}

// Needs the sizes from read_gamma_sizes_and_names. A number that no CRTC carries gives false.
bool screen_has_a_ramp(const Crtcs& crtcs, int number)
{
    for (int i = 0; i < crtcs.count; ++i)
        if (crtcs.crtc(i).screen == number && crtcs.crtc(i).size > 0)
            return true;
    return false;
}

bool any_screen_has_a_ramp(const XDisplay& display, const Crtcs& crtcs)
{
    // Walks the display's own screen numbers: first_screen 1 with a screen_count of 2 tests
    // screens 1 and 2.
    for (int number = display.first_screen; number < display.first_screen + display.screen_count; ++number)
        if (screen_has_a_ramp(crtcs, number))
            return true;
    if (display.screen_count == 1)
        set_failure("the X display \"%s\" has no CRTC with a gamma ramp", shown_display());
    else
        set_failure("no screen of the X display \"%s\" has a CRTC with a gamma ramp", shown_display());
    return false;
}
