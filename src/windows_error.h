#pragma once

#include <windows.h>

// The system's text for a last-error code, without its closing full stop
// and line end; for 0, that the display gave no reason. Valid until the
// next call.
const char* windows_error_text(DWORD code);
