#pragma once

// Calls into DLLs the exe does not import, looked up when a run needs
// them, so that a plain reset loads none of those DLLs.

#include <windows.h>

// The function `name` of `module` as a `Call`; null where the module or the
// function is not there.
template <typename Call>
Call loaded_call(HMODULE module, const char* name)
{
    return module ? reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// Whether this is Wine, where some colour management calls are stubs that
// end the process when called: its ntdll has wine_get_version.
inline bool under_wine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
