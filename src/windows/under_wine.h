#pragma once

#include <windows.h>

// Whether this is Wine, where some colour management calls are stubs that
// end the process when called: its ntdll has wine_get_version.
inline bool under_wine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
