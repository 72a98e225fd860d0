/*
 * Looks up atoms in two halves joined by the request's sequence.
 */
#include "atoms.h"

#include <cstring>

#include "wait.h"

unsigned ask_atom(xcb_connection_t* connection, const char* name)
{
    return xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name).sequence;
}

xcb_atom_t wait_for_atom(xcb_connection_t* connection, unsigned sequence)
{
    const auto reply = wait_for_reply<xcb_intern_atom_reply_t>(connection, sequence);
    // No reply and an unknown name both come back as XCB_ATOM_NONE.
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}
