#pragma once

// A deadline on every wait for the X server. libxcb waits in poll() with no
// timeout and starts it again when a signal interrupts it, so when the time
// is up the connection's socket is shut down instead: every wait then ends
// at once, as on a lost connection, and deadline_passed() tells the two
// apart.

// Starts the clock; the socket of the connection about to be opened will be
// the lowest free descriptor, which is watched until watch_connection.
void start_deadline(unsigned seconds);

// The connection's socket, once it is known.
void watch_connection(int fd);

bool deadline_passed();

void stop_deadline();
