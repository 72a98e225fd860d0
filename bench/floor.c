/* The least any RandR tool must do: connect to the X server, read its
 * setup, make one RandR request and wait for its reply, disconnect.
 * With an argument N it then makes N more round trips, one after another,
 * so that the cost of one round trip can be measured in the same run.
 * With "sets [R]" it also lists the first screen's CRTCs, reads their
 * ramps and sends each its own back, with one request behind that confirms
 * them, R times over (once by default); "sets-read [R]" sends a read of
 * each ramp behind its set in place of that request: the two differ by
 * what reading back costs, R times. */

#include <stdlib.h>
#include <string.h>

#include <xcb/randr.h>
#include <xcb/xcb.h>

/* Sends every CRTC of the first screen its own ramp back, `repeats` times;
 * with `read`, each set followed by a read of it, the last of them waited
 * for in place of a sync. */
static int set_every_crtc(xcb_connection_t* connection, int read, int repeats)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_randr_get_screen_resources_current_reply_t* resources = xcb_randr_get_screen_resources_current_reply(
        connection, xcb_randr_get_screen_resources_current(connection, screen->root), NULL);
    if (!resources)
        return 1;
    const int count = xcb_randr_get_screen_resources_current_crtcs_length(resources);
    const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources);
    xcb_randr_get_crtc_gamma_reply_t** ramps = calloc((size_t)count + 1, sizeof *ramps);
    xcb_randr_get_crtc_gamma_cookie_t* cookies = calloc((size_t)count + 1, sizeof *cookies);
    for (int i = 0; i < count; ++i)
        cookies[i] = xcb_randr_get_crtc_gamma(connection, crtcs[i]);
    for (int i = 0; i < count; ++i)
        ramps[i] = xcb_randr_get_crtc_gamma_reply(connection, cookies[i], NULL);
    for (int repeat = 0; repeat < repeats; ++repeat) {
        for (int i = 0; i < count; ++i) {
            if (!ramps[i])
                continue;
            const uint16_t* red = xcb_randr_get_crtc_gamma_red(ramps[i]);
            const uint16_t size = ramps[i]->size;
            xcb_randr_set_crtc_gamma(connection, crtcs[i], size, red, red + size, red + 2 * size);
            if (read)
                cookies[i] = xcb_randr_get_crtc_gamma(connection, crtcs[i]);
        }
        /* Every answer is taken, as a reset takes them. */
        if (read) {
            for (int i = 0; i < count; ++i)
                if (ramps[i])
                    free(xcb_randr_get_crtc_gamma_reply(connection, cookies[i], NULL));
        } else {
            free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), NULL));
        }
    }
    for (int i = 0; i < count; ++i)
        free(ramps[i]);
    free(ramps);
    free(cookies);
    free(resources);
    return 0;
}

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    const int round_trips = atoi(mode);
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection) || !xcb_get_setup(connection))
        return 1;
    xcb_randr_query_version_reply_t* version = xcb_randr_query_version_reply(
        connection, xcb_randr_query_version(connection, 1, 3), NULL);
    if (!version)
        return 1;
    free(version);
    for (int i = 0; i < round_trips; ++i)
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), NULL));
    int status = 0;
    if (!strcmp(mode, "sets") || !strcmp(mode, "sets-read"))
        status = set_every_crtc(connection, !strcmp(mode, "sets-read"), argc > 2 ? atoi(argv[2]) : 1);
    xcb_disconnect(connection);
    return status;
}
