#pragma once

// The ramps themselves: the identity sent to every CRTC that has a ramp,
// with one request behind the sets that confirms them, and the ramps read
// back for a check. Each is one round trip.

#include <cstdint>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include "gamma_ramp.h"
#include "owned.h"
#include "x11_randr.h"

// Sends `ramp`, fitted to each size, to every CRTC with a ramp and waits
// until the server has answered for all of them; false, with the reason,
// when one was refused or could not be sent.
bool load_and_confirm_ramps(xcb_connection_t* connection, const Crtcs& crtcs,
                            const GammaRamp& ramp);

// The ramp of every CRTC, three channels of crtcs.sizes[i] entries back to
// back at `channels[i]` (null for a CRTC of size 0); false, with the reason,
// when one cannot be read or its reply does not match its size.
struct ReadRamps {
    int count = 0;
    Owned<xcb_randr_get_crtc_gamma_reply_t*> replies;
    ~ReadRamps();
    const std::uint16_t* channels(int i) const;
};
bool read_ramps(xcb_connection_t* connection, const Crtcs& crtcs, ReadRamps& read);
