/*
 * Finds out whether an output's "Broadcast RGB" or "CTM" property changes a monitor's colours, and
 * gathers the findings by CRTC. The work runs in three steps that must keep their order: the atom
 * names are sent, then their answers are awaited and the property requests sent, then the replies
 * are read. The sequence numbers kept in ColourAtoms and OutputColours link each step to the next,
 * and a sequence of 0 means that nothing was asked.
 */
#include "output_colours.h"

#include "atoms.h"
#include "failure.h"
#include "wait.h"

namespace {

// The properties, then the values of Broadcast RGB that are named.
constexpr const char* colour_atom_names[colour_atom_count] = {"Broadcast RGB", "CTM", "Automatic", "Full",
                                                              "Limited 16:235"};
// Indexes into colour_atom_names and the atoms arrays, so both lists must keep the same order.
enum { broadcast_atom, matrix_atom, automatic_atom, full_atom, limited_atom };

// The property's 32-bit items, where its reply holds `count` of them.
const std::uint32_t* items_of(const xcb_randr_get_output_property_reply_t* reply, std::uint32_t count)
{
    // The length, in four-byte units, is checked besides the item count, so that a reply claiming
    // more items than it carries is not read past its end.
    if (!reply || reply->format != 32 || reply->num_items != count || reply->length < count)
        return nullptr;
    return reinterpret_cast<const std::uint32_t*>(reply + 1);
}

// A CTM is nine S31.32 numbers in sign and magnitude, each two items, the
// low half first; the identity has 1 on its diagonal and 0 (either sign)
// elsewhere.
bool is_identity(const std::uint32_t* items)
{
    // Indexes 0, 4 and 8 are the diagonal. 1.0 is low 0 and high 1; a high half of 0x80000000
    // passes as minus zero off the diagonal, while 0x80000001, minus one, fails on it.
    for (int i = 0; i < 9; ++i) {
        const std::uint32_t low = items[2 * i], high = items[2 * i + 1] & 0x7fffffffu;
        const bool diagonal = i % 4 == 0;
        if (low != 0 || high != (diagonal ? 1u : 0u) || (diagonal && (items[2 * i + 1] >> 31)))
            return false;
    }
    return true;
}

}  // namespace

void ask_colour_atoms(xcb_connection_t* connection, ColourAtoms& atoms)
{
    for (int k = 0; k < colour_atom_count; ++k)
        atoms.sequences[k] = ask_atom(connection, colour_atom_names[k]);
}

bool ask_output_colours(xcb_connection_t* connection, const Crtcs& crtcs, const ColourAtoms& atoms,
                        OutputColours& colours)
{
    for (int k = 0; k < colour_atom_count; ++k)
        colours.atoms[k] = wait_for_atom(connection, atoms.sequences[k]);
    const auto outputs = static_cast<std::size_t>(crtcs.output_count);
    colours.broadcast_sequences = allocate<unsigned>(outputs);
    colours.matrix_sequences = allocate<unsigned>(outputs);
    colours.broadcast_of_crtcs = allocate<const char*>(static_cast<std::size_t>(crtcs.count));
    colours.matrix_of_crtcs = allocate<bool>(static_cast<std::size_t>(crtcs.count));
    if (!colours.broadcast_sequences || !colours.matrix_sequences || !colours.broadcast_of_crtcs ||
        !colours.matrix_of_crtcs) {
        set_failure("out of memory");
        return false;
    }
    // An atom of 0 sends no request. The 18 is the most 32-bit items returned: nine matrix numbers
    // of two each.
    for (int i = 0; i < crtcs.output_count; ++i) {
        const auto ask = [&](xcb_atom_t atom) {
            return atom ? xcb_randr_get_output_property(connection, crtcs.output(i).id, atom,
                                                        XCB_GET_PROPERTY_TYPE_ANY, 0, 18, 0, 0)
                              .sequence
                        : 0u;
        };
        colours.broadcast_sequences.get()[i] = ask(colours.atoms[broadcast_atom]);
        colours.matrix_sequences.get()[i] = ask(colours.atoms[matrix_atom]);
    }
    return true;
}

void receive_output_colours(xcb_connection_t* connection, const Crtcs& crtcs, OutputColours& colours)
{
    // The arrays come from malloc unset, and a CRTC without a readable property keeps these
    // values.
    for (int k = 0; k < crtcs.count; ++k) {
        colours.broadcast_of_crtcs.get()[k] = nullptr;
        colours.matrix_of_crtcs.get()[k] = false;
    }
    for (int i = 0; i < crtcs.output_count; ++i) {
        const int crtc = crtcs.output(i).crtc;
        Owned<xcb_randr_get_output_property_reply_t> broadcast, matrix;
        if (const unsigned sequence = colours.broadcast_sequences.get()[i])
            broadcast = wait_for_reply<xcb_randr_get_output_property_reply_t>(connection, sequence);
        if (const unsigned sequence = colours.matrix_sequences.get()[i])
            matrix = wait_for_reply<xcb_randr_get_output_property_reply_t>(connection, sequence);
        // Skipped only after both replies are taken, so that none stays queued in libxcb.
        if (crtc < 0)
            continue;
        if (const std::uint32_t* value = items_of(broadcast.get(), 1)) {
            const xcb_atom_t atom = value[0];
            // With several outputs on one CRTC, Automatic or Full never clears what an earlier
            // output reported; the last other value stands.
            if (atom != colours.atoms[automatic_atom] && atom != colours.atoms[full_atom])
                colours.broadcast_of_crtcs.get()[crtc] =
                    atom == colours.atoms[limited_atom] ? "Limited 16:235" : "another value than Full";
        }
        if (const std::uint32_t* items = items_of(matrix.get(), 18))
            colours.matrix_of_crtcs.get()[crtc] = colours.matrix_of_crtcs.get()[crtc] || !is_identity(items);
    }
}
