#pragma once

// The ramps themselves: the identity sent to every CRTC that has a ramp,
// each read back behind the sets in the same round trip, and the ramps
// read for a check (with the gamma sizes).

#include <cstdint>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include "crtcs.h"
#include "owned.h"

// The first CRTC that did not take its ramp, as an index into the Crtcs:
// the X error its last set or read-back was refused with, or neither when
// it took the set but holds another ramp; and how many others failed and
// took it.
struct FailedCrtc {
    int index = -1;
    unsigned set_error = 0;
    unsigned read_error = 0;
    int others_failed = 0;
    int others_took = 0;
};

// Sends `tables[i]`, three channels of crtcs.crtc(i).size entries back to
// back, to every CRTC i with a ramp and a table (a null table leaves its
// CRTC as it is), each set followed by a read-back, and waits for the
// read-backs: a CRTC whose read is not within one step of what it was
// sent, or that refused, is sent it again, up to load_attempts tries.
// `kept[i]` says whether CRTC i took its table, where it was sent one.
// False when one did not take it, which `failed` then names (the reason
// is the caller's to give, once the CRTCs are named), and when one could
// not be sent or read, with the reason.
// `before`: each CRTC's ramp as it was read before the load, where it was
// (else null): one that held its table already is not read back on the
// first try, for it holds the table after the set, whatever the server
// does with it.
bool load_and_confirm_tables(xcb_connection_t* connection, const Crtcs& crtcs,
                             const std::uint16_t* const* tables, const std::uint16_t* const* before, bool* kept,
                             FailedCrtc& failed);

// The ramps read back, for a check: asked of every CRTC before their sizes
// are known, so that they travel in the same round trip as the sizes, and
// received once they are. CRTC i's three channels of crtcs.crtc(i).size
// entries lie back to back at channels(i) (null for a CRTC of size 0).
struct ReadRamps {
    int count = 0;
    Owned<unsigned> sequences;
    Owned<xcb_randr_get_crtc_gamma_reply_t*> replies;
    Owned<unsigned> refusals;  // the X error a CRTC's read was refused with, else 0
    ~ReadRamps();
    const std::uint16_t* channels(int i) const;
};
bool ask_ramps(xcb_connection_t* connection, const Crtcs& crtcs, ReadRamps& read);

// False, with the reason, when the connection fails or a reply does not
// match its CRTC's size. A CRTC whose read the server refuses with an X
// error is noted in `refusals`, and the others are still read.
bool receive_ramps(xcb_connection_t* connection, const Crtcs& crtcs, ReadRamps& read);
