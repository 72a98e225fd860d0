// The display layer on X11: the screen is a connection to the X server named
// by DISPLAY, and a gamma ramp goes through RandR to every CRTC of every
// screen of that display, or of the one screen that DISPLAY names.
//
// Round trips are the cost that counts, so each step sends all its requests
// before it waits for the first answer. After the set-up (x11_connection)
// a reset takes four: the RandR extension, then its version with every
// screen's CRTCs (x11_randr), then every CRTC's gamma size with the first
// output of each screen, then the ramps with one request that confirms
// them (x11_ramps). A check takes three: its third asks every ramp and
// every output's name with the sizes. The outputs' names cost a reset
// nothing until a CRTC refuses.

#include "display.h"

#include <cstdio>

#include "gamma_ramp.h"
#include "x11_connection.h"
#include "x11_deadline.h"
#include "x11_failure.h"
#include "x11_ramps.h"
#include "x11_randr.h"

namespace {

Screen the_screen;

// The CRTCs of the screens with their gamma sizes, and their names too
// for a check; then every CRTC's ramp is asked in the same round trip.
bool find_crtcs(Screen* screen, Crtcs& crtcs, ReadRamps* ramps)
{
    xcb_connection_t* connection = screen->connection;
    return list_crtcs(connection, *screen, crtcs) && (!ramps || ask_ramps(connection, crtcs, *ramps)) &&
           read_gamma_sizes_and_names(connection, crtcs, ramps != nullptr) &&
           every_screen_has_a_ramp(*screen, crtcs);
}

}  // namespace

Screen* open_screen(const char* failure_line_start)
{
    if (!open_connection(the_screen, failure_line_start))
        return nullptr;
    // Ask for RandR now, so its answer is on its way while the ramp is
    // built, with a request behind it whose answer says it has come.
    xcb_prefetch_extension_data(the_screen.connection, &xcb_randr_id);
    the_screen.extension_marker = xcb_get_input_focus(the_screen.connection).sequence;
    xcb_flush(the_screen.connection);
    return &the_screen;
}

bool load_ramp_on_every_monitor(Screen* screen, const GammaRamp& ramp)
{
    // Without a connection there is nothing to try; the reason is the one
    // open_screen left.
    if (!screen)
        return false;
    Crtcs crtcs;
    const bool loaded = find_crtcs(screen, crtcs, nullptr) &&
                        load_and_confirm_ramps(screen->connection, crtcs, ramp);
    // Nothing is waited for after this: the clock must not interrupt the
    // failure line being written.
    stop_deadline();
    return loaded;
}

bool read_ramp_of_every_monitor(Screen* screen, MonitorReport report, void* context)
{
    if (!screen)
        return false;
    Crtcs crtcs;
    ReadRamps ramps;
    const bool read = find_crtcs(screen, crtcs, &ramps) && receive_ramps(screen->connection, crtcs, ramps);
    stop_deadline();
    if (!read)
        return false;
    for (int i = 0; i < crtcs.count; ++i) {
        if (crtcs.sizes.get()[i] == 0)
            continue;
        char name[96];
        if (crtcs.names.get()[i].text[0])
            describe_crtc(crtcs, i, name, sizeof name);
        else
            std::snprintf(name, sizeof name, "CRTC 0x%x (off)", crtcs.ids.get()[i]);
        report({name, crtcs.sizes.get()[i], ramps.channels(i)}, context);
    }
    return true;
}

void close_screen(Screen* screen)
{
    close_connection(*screen);
}

const char* display_failure_reason()
{
    return failure_text();
}
