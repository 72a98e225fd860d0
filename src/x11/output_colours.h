#pragma once

// Output properties that colour a monitor past its ramp, where the driver
// has them: "Broadcast RGB" (Automatic, Full, or "Limited 16:235", which
// washes colours out) and "CTM", a colour matrix. Asked only for a check,
// in the round trips it makes anyway: the atoms with the CRTCs, the
// properties with the gamma sizes.

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include "crtcs.h"
#include "owned.h"

constexpr int colour_atom_count = 5;

struct ColourAtoms {
    unsigned sequences[colour_atom_count];
};

void ask_colour_atoms(xcb_connection_t* connection, ColourAtoms& atoms);

// What each CRTC's outputs hold: Broadcast RGB's value where it is
// another than Automatic or Full ("Limited 16:235", or "another value"),
// else null; whether a CTM other than the identity is set.
struct OutputColours {
    xcb_atom_t atoms[colour_atom_count];
    Owned<unsigned> broadcast_sequences;  // by output
    Owned<unsigned> matrix_sequences;
    Owned<const char*> broadcast_of_crtcs;
    Owned<bool> matrix_of_crtcs;
};

// Sends the property requests of every output; false when there is no
// memory.
bool ask_output_colours(xcb_connection_t* connection, const Crtcs& crtcs, const ColourAtoms& atoms,
                        OutputColours& colours);

// Takes the answers, once the outputs' CRTCs are known; a property that
// cannot be read is none.
void receive_output_colours(xcb_connection_t* connection, const Crtcs& crtcs, OutputColours& colours);
