#pragma once

// The clock that a desktop's answers are waited on by: monotonic, so that a
// change of the wall clock neither cuts a wait short nor makes it endless.
// The bus and hyprsunset's socket share one end on it.

unsigned long long microseconds_now();

// The time left until `end`, a time of microseconds_now(); 0 once it has
// passed.
unsigned long long microseconds_until(unsigned long long end);
