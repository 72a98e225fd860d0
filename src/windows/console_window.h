#pragma once

// Windows gives a program started by a double-click or a shortcut a console
// window of its own, which closes the moment the program ends: what it said
// would flash past unread. There, and only there, the program waits for a
// key.

#include <windows.h>

// Whether the window closes with the program and a person reads it: the
// console lists this process alone, standard error is that console, and
// the console has a window (a Unix terminal under Wine has none, and
// outlives the program).
bool window_closes_with_program(DWORD console_processes, bool error_is_console, bool has_window);
