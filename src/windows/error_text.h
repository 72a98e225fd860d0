#pragma once

#include <windows.h>

// The system's text for a last-error code, in the user's language as UTF-8,
// without its closing full stop and line end; for 0, that the display gave
// no reason. Valid until the next call.
const char* windows_error_text(DWORD code);

// How long `text` of `length` UTF-16 units is without its line end, the
// spaces around it and its closing full stop, in whichever writing system
// (".", "。", "।", "۔" and their like).
DWORD without_closing_stop(const WCHAR* text, DWORD length);
