#pragma once

// The monitors' ICC profiles, where the "ICC Profiles in X" convention puts
// them: the _ICC_PROFILE property of a RandR output, else a property of its
// X screen's root window, _ICC_PROFILE for the screen's first monitor,
// _ICC_PROFILE_1 for the second and so on, in the order of the screen's
// CRTCs that drive outputs. Asked only for a check or a calibration, in
// the round trips those make anyway.

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include "connection.h"
#include "crtcs.h"
#include "display.h"
#include "owned.h"

// The root window's properties beyond this many monitors a screen are not
// looked for; an output's own property always is.
constexpr int max_profile_atoms = 16;

struct ProfileAtoms {
    bool asked = false;
    unsigned sequences[max_profile_atoms];
};

// Asks for the atoms, with the CRTCs' round trip; only those that exist are
// given, so a display without profiles is asked for nothing more.
void ask_profile_atoms(xcb_connection_t* connection, ProfileAtoms& atoms);

// The properties asked, their answers, and what each CRTC gets of them.
struct Profiles {
    ~Profiles();
    int output_count = 0;
    int root_count = 0;
    Owned<unsigned> output_sequences;
    Owned<unsigned> root_sequences;  // screen by screen, max_profile_atoms each
    Owned<void*> replies;            // outputs', then the roots'
    Owned<MonitorProfile> of_crtcs;
    char origins[max_profile_atoms][48];
};

// Sends the property requests of every output and root window, for the
// round trip of the gamma sizes; false when there is no memory.
bool ask_profiles(xcb_connection_t* connection, const XDisplay& display, ProfileAtoms& atoms,
                  const Crtcs& crtcs, Profiles& profiles);

// Takes the answers, once the outputs' CRTCs are known, and gives each CRTC
// its profile; a property that cannot be read is no profile, one too large
// is named as a profile that cannot be read, and one of another format is
// kept as bytes that read as damaged.
void receive_profiles(xcb_connection_t* connection, const XDisplay& display, const Crtcs& crtcs,
                      Profiles& profiles);
