#pragma once

// Waiting for the X server's answers. Every wait ends by the deadline
// (deadline.h), and events, which are never asked for but which a
// server may send anyway, are dropped as they come, so that libxcb does not
// keep them.

#include <xcb/xcb.h>

#include "owned.h"

// Requests that have no reply, whose refusals (X errors) arrive among the
// events: each one's X error code, or 0 while none came, in `codes`.
struct ErrorWatch {
    const unsigned* sequences = nullptr;
    int count = 0;
    unsigned* codes = nullptr;
};

// Waits for the answer to request `sequence`: the reply, or null with the
// X error in `error` (or the connection failed). Refusals of the watched
// requests that arrive meanwhile are noted in `watch`.
void* wait_for_answer(xcb_connection_t* connection, unsigned sequence,
                      Owned<xcb_generic_error_t>* error, ErrorWatch* watch);

template <typename Reply>
Owned<Reply> wait_for_reply(xcb_connection_t* connection, unsigned sequence,
                            Owned<xcb_generic_error_t>* error = nullptr,
                            ErrorWatch* watch = nullptr)
{
    return Owned<Reply>(static_cast<Reply*>(wait_for_answer(connection, sequence, error, watch)));
}

// Drops the events already read, noting refusals in `watch` (may be null).
void drop_queued_events(xcb_connection_t* connection, ErrorWatch* watch);

// The X error code, or 0 when there is none.
unsigned error_code(const Owned<xcb_generic_error_t>& error);

// Whether a request that got no reply was refused: an X error came, of a
// code there is. No reply and no error, or an error of code 0, is an
// answer out of step, a malformed one.
bool refused(const Owned<xcb_generic_error_t>& error);
