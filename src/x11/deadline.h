#pragma once

// A deadline on every wait for the X server. libxcb waits in poll() with no
// timeout and starts it again when a signal interrupts it, so when the time
// is up the connection's socket is shut down instead: every wait then ends
// at once, as on a lost connection, and deadline_passed() tells the two
// apart.
//
// libxcb can also wait on its own lock, which no socket wakes (it trusts
// what a server says in places). So the deadline is a promise kept by the
// clock itself: if the run is still going a second after the deadline,
// the signal handler writes the failure line it was given and ends the
// process with status 1.

#include "monotonic_clock.h"

// Every wait on the X server, the set-up included, ends by then: the run's
// own time, which the desktop's answers share.
constexpr unsigned answer_seconds = run_seconds;

// Starts the clock, `milliseconds` to the deadline; the socket of the connection about to be opened will be
// the lowest free descriptor, which is watched until watch_connection.
// `last_words` (copied, cut at 511 bytes) is what goes to standard error if
// the clock must end the run, with `status`.
void start_deadline(unsigned milliseconds, const char* last_words, int status);

// Where the last words go: descriptor 2 unless told otherwise, as while
// standard error is captured.
void send_last_words_to(int fd);

// The connection's socket, once it is known.
void watch_connection(int fd);

bool deadline_passed();

// Starts the clock again, with the same time and last words, on the
// connection's socket `fd`, where it was stopped: each list and load of a
// connection that stays open (--keep) has a deadline of its own.
void rearm_deadline(int fd);

void stop_deadline();
