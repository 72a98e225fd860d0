#include "ramps.h"

#include <cstdlib>

#include <sys/uio.h>
#include <xcb/randr.h>
#include <xcb/xcbext.h>

#include "failure.h"
#include "display.h"
#include "ramp_check.h"
#include "wait.h"

namespace {

// SetCrtcGamma with the three channels back to back, as the server reads
// them. libxcb's own encoder pads each channel to four bytes, which for an
// odd size would shift green and blue. Sent unchecked: refusals come back
// as errors in the event queue, matched by sequence number.
unsigned send_crtc_gamma(xcb_connection_t* connection, xcb_randr_crtc_t crtc, std::uint16_t size,
                         const std::uint16_t* channels)
{
    xcb_randr_set_crtc_gamma_request_t header{};
    header.crtc = crtc;
    header.size = size;
    const std::size_t data_bytes = 6 * std::size_t{size};
    iovec parts[5];  // libxcb may use the two before those it is handed
    parts[2] = {&header, sizeof header};
    parts[3] = {const_cast<std::uint16_t*>(channels), data_bytes};
    parts[4] = {nullptr, -data_bytes & 3};  // libxcb fills in the padding
    const xcb_protocol_request_t request = {3, &xcb_randr_id, XCB_RANDR_SET_CRTC_GAMMA, 1};
    return xcb_send_request(connection, 0, parts + 2, &request);
}

// Past the set-up's limit libxcb would need BIG-REQUESTS, which costs a
// round trip to ask about; only a huge ramp goes there.
bool fits_one_request(xcb_connection_t* connection, std::uint16_t size)
{
    const std::size_t plain_limit = 4 * std::size_t{xcb_get_setup(connection)->maximum_request_length};
    const std::size_t request_bytes = 12 + ((6 * std::size_t{size} + 3) & ~std::size_t{3});
    return request_bytes <= plain_limit ||
           request_bytes <= 4 * std::size_t{xcb_get_maximum_request_length(connection)};
}

// Whether a GetCrtcGamma reply holds the three channels of `size` entries
// back to back, padded at the end, as the server sends them; anything else
// is a reply that cannot be read safely.
bool reply_fits(const xcb_randr_get_crtc_gamma_reply_t& reply, std::uint16_t size)
{
    static_assert(sizeof reply == 32);
    const std::size_t padded = (6 * std::size_t{size} + 3) & ~std::size_t{3};
    return reply.size == size && std::size_t{reply.length} * 4 == padded;
}

// A CRTC a reset loads: the table it is sent, its latest try's requests,
// and how that try went.
struct Load {
    int crtc;
    std::uint16_t size;
    const std::uint16_t* table;
    // It held its table before the load, as read then: whatever the server
    // does with the set, it holds the table after it.
    bool held;
    int slot;  // in this try's sets, or -1 when it kept its ramp before
    unsigned read_sequence;
    unsigned set_error;
    unsigned read_error;
    bool kept;
};

// The loads of every CRTC with a ramp and a table; how many, or -1 with
// the reason.
int plan_loads(xcb_connection_t* connection, const Crtcs& crtcs, const std::uint16_t* const* tables,
               const std::uint16_t* const* before, Load* loads)
{
    int count = 0;
    for (int i = 0; i < crtcs.count; ++i) {
        const std::uint16_t size = crtcs.crtc(i).size;
        const std::uint16_t* table = tables[i];
        if (size == 0 || !table)
            continue;
        if (!fits_one_request(connection, size)) {
            char crtc[96];
            describe_crtc(crtcs, i, nullptr, crtc, sizeof crtc);
            set_failure("the gamma ramp of %s (%u entries) is larger than the X server takes in "
                        "one request", crtc, unsigned{size});
            return -1;
        }
        const bool held = before && before[i] && holds_ramp(before[i], table, 3 * std::size_t{size});
        loads[count++] = {i, size, table, held, -1, 0, 0, 0, false};
    }
    return count;
}

// One try: every load not yet kept is sent its table with a read of it
// behind (on the first try, but where it held its table before), all
// before the first answer is waited for, so that a try is one round trip;
// then each is told by its answers. False, with the reason, when the
// connection fails or a read-back cannot be read safely.
bool try_loads(xcb_connection_t* connection, const Crtcs& crtcs, Load* loads, int count, bool first,
               unsigned* set_sequences, unsigned* set_errors)
{
    int pending = 0;
    bool unread = false;
    for (int k = 0; k < count; ++k) {
        Load& load = loads[k];
        load.slot = load.kept ? -1 : pending;
        if (load.kept)
            continue;
        const xcb_randr_crtc_t id = crtcs.crtc(load.crtc).id;
        set_sequences[pending] = send_crtc_gamma(connection, id, load.size, load.table);
        const bool read = !(first && load.held);
        load.read_sequence = read ? xcb_randr_get_crtc_gamma(connection, id).sequence : 0;
        unread = unread || !read;
        set_errors[pending++] = 0;
    }
    // A request behind the sets that are not read back, whose answer says
    // their refusals have come.
    const unsigned sync = unread ? xcb_get_input_focus(connection).sequence : 0;
    // A set's refusal comes before the answer to the read behind it.
    ErrorWatch watch{set_sequences, pending, set_errors};
    for (int k = 0; k < count; ++k) {
        Load& load = loads[k];
        if (load.slot < 0)
            continue;
        if (load.read_sequence == 0) {
            load.read_error = 0;
            load.kept = true;
            continue;
        }
        Owned<xcb_generic_error_t> error;
        auto reply = wait_for_reply<xcb_randr_get_crtc_gamma_reply_t>(connection, load.read_sequence,
                                                                      &error, &watch);
        if (!reply && connection_failed(connection))
            return false;
        if ((reply && !reply_fits(*reply, load.size)) || (!reply && !refused(error))) {
            set_malformed_failure();
            return false;
        }
        load.read_error = reply ? 0 : error_code(error);
        load.kept = reply && holds_ramp(reinterpret_cast<const std::uint16_t*>(reply.get() + 1),
                                        load.table, 3 * std::size_t{load.size});
    }
    if (sync) {
        wait_for_reply<xcb_get_input_focus_reply_t>(connection, sync, nullptr, &watch);
        if (connection_failed(connection))
            return false;
    }
    drop_queued_events(connection, &watch);
    for (int k = 0; k < count; ++k) {
        Load& load = loads[k];
        if (load.slot < 0)
            continue;
        load.set_error = set_errors[load.slot];
        load.kept = load.kept && load.set_error == 0;
    }
    return true;
}

}  // namespace

bool load_and_confirm_tables(xcb_connection_t* connection, const Crtcs& crtcs,
                             const std::uint16_t* const* tables, const std::uint16_t* const* before, bool* kept,
                             FailedCrtc& failed)
{
    const auto count = static_cast<std::size_t>(crtcs.count);
    auto loads = allocate<Load>(count);
    auto set_sequences = allocate<unsigned>(count);
    auto set_errors = allocate<unsigned>(count);
    if (!loads || !set_sequences || !set_errors) {
        set_failure("out of memory");
        return false;
    }
    const int planned = plan_loads(connection, crtcs, tables, before, loads.get());
    if (planned < 0)
        return false;
    // Each try more is a round trip, which only the CRTCs that did not
    // take their ramp are sent again in.
    bool all_kept = false;
    for (int attempt = 0; attempt < load_attempts && !all_kept; ++attempt) {
        if (!try_loads(connection, crtcs, loads.get(), planned, attempt == 0, set_sequences.get(),
                       set_errors.get()))
            return false;
        all_kept = true;
        for (int k = 0; k < planned; ++k)
            all_kept = all_kept && loads.get()[k].kept;
    }
    for (int k = 0; k < planned; ++k)
        kept[loads.get()[k].crtc] = loads.get()[k].kept;
    if (all_kept)
        return true;
    for (int k = 0; k < planned; ++k) {
        const Load& load = loads.get()[k];
        if (load.kept)
            ++failed.others_took;
        else if (failed.index >= 0)
            ++failed.others_failed;
        else
            failed = {load.crtc, load.set_error, load.read_error, 0, failed.others_took};
    }
    return false;
}

ReadRamps::~ReadRamps()
{
    for (int i = 0; i < count; ++i)
        std::free(replies.get()[i]);
}

const std::uint16_t* ReadRamps::channels(int i) const
{
    xcb_randr_get_crtc_gamma_reply_t* reply = replies.get()[i];
    return reply ? reinterpret_cast<const std::uint16_t*>(reply + 1) : nullptr;
}

bool ask_ramps(xcb_connection_t* connection, const Crtcs& crtcs, ReadRamps& read)
{
    read.sequences = allocate<unsigned>(crtcs.count);
    read.replies = allocate<xcb_randr_get_crtc_gamma_reply_t*>(crtcs.count);
    read.refusals = allocate<unsigned>(crtcs.count);
    if (!read.sequences || !read.replies || !read.refusals) {
        set_failure("out of memory");
        return false;
    }
    for (int i = 0; i < crtcs.count; ++i)
        read.sequences.get()[i] = xcb_randr_get_crtc_gamma(connection, crtcs.crtc(i).id).sequence;
    return true;
}

bool receive_ramps(xcb_connection_t* connection, const Crtcs& crtcs, ReadRamps& read)
{
    for (; read.count < crtcs.count; ++read.count) {
        const int i = read.count;
        read.replies.get()[i] = nullptr;
        read.refusals.get()[i] = 0;
        Owned<xcb_generic_error_t> error;
        auto reply = wait_for_reply<xcb_randr_get_crtc_gamma_reply_t>(
            connection, read.sequences.get()[i], &error);
        const std::uint16_t size = crtcs.crtc(i).size;
        if (size == 0)
            continue;
        if (!reply) {
            if (connection_failed(connection))
                return false;
            if (!refused(error)) {
                set_malformed_failure();
                return false;
            }
            // Refused: an X error, which says nothing of the other CRTCs.
            read.refusals.get()[i] = error_code(error);
            continue;
        }
        if (!reply_fits(*reply, size)) {
            set_malformed_failure();
            return false;
        }
        read.replies.get()[i] = reply.release();
    }
    return true;
}
