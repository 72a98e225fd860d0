#pragma once

// What a console program needs of its platform beyond the display. Each
// platform has both calls; where one has nothing to do, it does nothing.

// Makes writing to a reader that went away (a closed pipe) a failed write
// rather than death by signal: output errors never change the outcome.
void keep_lost_readers_harmless();

// After a failure or a check: where the program's console window would
// close the moment it ends (Windows, started by a double-click or a
// shortcut), says so on standard error and waits for a key, 30 seconds at
// most; elsewhere returns at once.
void keep_failure_readable();
