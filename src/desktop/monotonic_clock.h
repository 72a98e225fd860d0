#pragma once

// The clock that a desktop's answers are waited on by: monotonic, so that a
// change of the wall clock neither cuts a wait short nor makes it endless.
// The X server, the bus and hyprsunset's socket share one end on it.

unsigned long long microseconds_now();

// The time left until `end`, a time of microseconds_now(); 0 once it has
// passed.
unsigned long long microseconds_until(unsigned long long end);

// Every wait of a run (the X server, the session bus, hyprsunset) ends
// within this many seconds of the first.
constexpr unsigned run_seconds = 5;

// The end of the run's time, a time of microseconds_now(): the first call
// fixes it, run_seconds from then, until restart_run_end() moves it to
// run_seconds from its own call.
unsigned long long run_end();
void restart_run_end();
