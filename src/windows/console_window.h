#pragma once

// Windows gives a program started by a double-click a console window of its
// own, which closes the moment the program ends: a failure's reason would
// flash past unread. There, and only there, the program waits for a key.

#include <windows.h>

enum class InputKind { console, file, pipe, none };

// Whether the window closes with the program and a person can answer:
// the program is alone on its console, and standard input is that console.
bool window_closes_with_program(DWORD console_processes, InputKind input);
