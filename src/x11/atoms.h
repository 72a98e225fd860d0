#pragma once

// Atoms of properties and values that the server may already have: asked
// with the requests of a round trip, read in the next. None is made.

#include <xcb/xcb.h>

// Asks the atom named `name`; the request's sequence.
unsigned ask_atom(xcb_connection_t* connection, const char* name);

// The atom asked by `sequence`, or XCB_ATOM_NONE where the server has none.
xcb_atom_t wait_for_atom(xcb_connection_t* connection, unsigned sequence);
