#pragma once

// The opened display as the X11 platform holds it, for the files that
// act on it: the listing and loading (display.cpp) and --keep's watch
// (keep.cpp).

#include "connection.h"
#include "crtcs.h"
#include "display.h"
#include "output_colours.h"
#include "owned.h"
#include "profiles.h"
#include "ramps.h"

struct Display {
    XDisplay x;
    ProfileAtoms profile_atoms;
    ColourAtoms colour_atoms;
    OutputColours colours;
    Crtcs crtcs;
    ReadRamps ramps;
    Profiles profiles;
    // The targets listed, each with the CRTC it is (an index into `crtcs`;
    // -1 for a screen without a ramp), its name and its ramp's refusal.
    Owned<GammaTarget> targets;
    Owned<int> crtc_of;
    struct TargetTexts {
        char name[160];
        char unreadable[64];
    };
    Owned<TargetTexts> texts;
    Owned<bool> kept;  // of the CRTCs
    Owned<LoadOutcome> outcomes;
    bool listed = false;  // listed once already on this connection
    // A failure's texts.
    char what[200];
    char known[512];
};
