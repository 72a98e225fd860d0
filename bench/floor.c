/* The least any RandR tool must do: connect to the X server, read its
 * setup, make one RandR request and wait for its reply, disconnect.
 * With an argument N it then makes N more round trips, one after another,
 * so that the cost of one round trip can be measured in the same run. */

#include <stdlib.h>

#include <xcb/randr.h>
#include <xcb/xcb.h>

int main(int argc, char** argv)
{
    const int round_trips = argc > 1 ? atoi(argv[1]) : 0;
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
    xcb_disconnect(connection);
    return 0;
}
