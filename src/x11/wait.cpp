/*
 * Waits for one reply by polling the socket, and between tries empties the event queue, noting X
 * errors of watched requests in the ErrorWatch.
 */
#include "wait.h"

#include <cstdlib>

#include <poll.h>
#include <xcb/xcbext.h>

void drop_queued_events(xcb_connection_t* connection, ErrorWatch* watch)
{
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection)) {
        if (event->response_type == 0 && watch) {
            // Type 0 marks an X error. A code of 0 is stored as 1, so a noted error is never zero.
            const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
            for (int i = 0; i < watch->count; ++i)
                if (watch->sequences[i] == error->full_sequence)
                    watch->codes[i] = error->error_code ? error->error_code : 1u;
        }
        std::free(event);
    }
}

// libxcb's own waits have no timeout; this one polls the socket, which the
// deadline shuts, so it ends then.
void* wait_for_answer(xcb_connection_t* connection, unsigned sequence,
                      Owned<xcb_generic_error_t>* error, ErrorWatch* watch)
{
    // Polling for a reply does not send queued requests, so without this the wait might never end.
    xcb_flush(connection);
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* x_error = nullptr;
        // Also true once the connection has failed, with both pointers null, which ends the loop.
        if (xcb_poll_for_reply(connection, sequence, &reply, &x_error)) {
            if (error)
                error->reset(x_error);
            else
                std::free(x_error);
            return reply;
        }
        drop_queued_events(connection, watch);
        pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&socket, 1, -1);
    }
}

unsigned error_code(const Owned<xcb_generic_error_t>& error)
{
    return error ? unsigned{error->error_code} : 0u;
}

bool refused(const Owned<xcb_generic_error_t>& error)
{
    return error_code(error) != 0;
}
