#include "ramps.h"

#include <cstdlib>

#include <sys/uio.h>
#include <xcb/randr.h>
#include <xcb/xcbext.h>

#include "failure.h"
#include "fitted_ramps.h"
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

// Sends `ramp`, fitted to each size, to every CRTC with a ramp; gives how
// many, with their CRTCs' indexes and their requests' numbers, or -1.
int send_ramps(xcb_connection_t* connection, const Crtcs& crtcs, const GammaRamp& ramp,
               int* sent_crtcs, unsigned* sequences)
{
    FittedRamps fitted(ramp);
    int count = 0;
    for (int i = 0; i < crtcs.count; ++i) {
        const std::uint16_t size = crtcs.sizes.get()[i];
        if (size == 0)
            continue;
        const std::uint16_t* table = fitted_to_size(fitted, size);
        if (!table) {
            set_failure("out of memory");
            return -1;
        }
        if (!fits_one_request(connection, size)) {
            char crtc[96];
            describe_crtc(crtcs, i, nullptr, crtc, sizeof crtc);
            set_failure("the gamma ramp of %s (%u entries) is larger than the X server takes in "
                        "one request", crtc, unsigned{size});
            return -1;
        }
        sent_crtcs[count] = i;
        sequences[count++] = send_crtc_gamma(connection, crtcs.ids.get()[i], size, table);
    }
    return count;
}

}  // namespace

bool load_and_confirm_ramps(xcb_connection_t* connection, const Crtcs& crtcs, const GammaRamp& ramp,
                            RefusedCrtc& refused)
{
    auto sent_crtcs = allocate<int>(static_cast<std::size_t>(crtcs.count));
    auto sequences = allocate<unsigned>(static_cast<std::size_t>(crtcs.count));
    if (!sent_crtcs || !sequences) {
        set_failure("out of memory");
        return false;
    }
    const int count = send_ramps(connection, crtcs, ramp, sent_crtcs.get(), sequences.get());
    if (count < 0)
        return false;
    // One request answered after all the sets: by then the server has sent
    // an error for every set it refused.
    ErrorWatch watch{sequences.get(), count};
    const auto synced = wait_for_reply<xcb_get_input_focus_reply_t>(
        connection, xcb_get_input_focus(connection).sequence, nullptr, &watch);
    drop_queued_events(connection, &watch);
    if (watch.refused >= 0) {
        refused = {sent_crtcs.get()[watch.refused], watch.error_code};
        return false;
    }
    if (connection_failed(connection))
        return false;
    if (!synced) {
        set_malformed_failure();
        return false;
    }
    return true;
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
        read.sequences.get()[i] = xcb_randr_get_crtc_gamma(connection, crtcs.ids.get()[i]).sequence;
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
        const std::uint16_t size = crtcs.sizes.get()[i];
        if (size == 0)
            continue;
        if (!reply) {
            if (connection_failed(connection))
                return false;
            // Refused: an X error, which says nothing of the other CRTCs.
            read.refusals.get()[i] = error ? error_code(error) : 1u;
            continue;
        }
        // The server sends the three channels back to back and pads the
        // end; anything else is a reply that cannot be read safely.
        static_assert(sizeof *reply == 32);
        const std::size_t padded = (6 * std::size_t{size} + 3) & ~std::size_t{3};
        if (reply->size != size || std::size_t{reply->length} * 4 != padded) {
            set_malformed_failure();
            return false;
        }
        read.replies.get()[i] = reply.release();
    }
    return true;
}
