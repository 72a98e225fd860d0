// Test helper for Windows: starts a program with a DLL loaded into it before
// its own code runs, and exits with the program's exit status.
//
//   launch-hooked DLL PROGRAM [ARGUMENTS...]
//
// Wine ignores AppInit_DLLs, so the DLL is loaded the way debuggers do it:
// the program is created suspended, LoadLibraryW runs in it on a thread of
// its own, and then the program is resumed.

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "launch-hooked: %s (error %lu)\n", what, GetLastError());
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: launch-hooked DLL PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    wchar_t dll[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, argv[1], -1, dll, MAX_PATH) ||
        !GetFullPathNameW(dll, MAX_PATH, dll, nullptr))
        fail("bad DLL path");

    std::string command_line;
    for (int i = 2; i < argc; ++i)
        command_line += std::string(i > 2 ? " " : "") + "\"" + argv[i] + "\"";

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &process))
        fail("cannot start the program");

    const SIZE_T path_bytes = (lstrlenW(dll) + 1) * sizeof(wchar_t);
    void* remote_path = VirtualAllocEx(process.hProcess, nullptr, path_bytes, MEM_COMMIT, PAGE_READWRITE);
    if (!remote_path || !WriteProcessMemory(process.hProcess, remote_path, dll, path_bytes, nullptr))
        fail("cannot write into the program");
    auto* load_library = reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "LoadLibraryW")));
    HANDLE loader = CreateRemoteThread(process.hProcess, nullptr, 0, load_library, remote_path, 0, nullptr);
    if (!loader)
        fail("cannot start a thread in the program");
    WaitForSingleObject(loader, INFINITE);
    DWORD loaded = 0;
    GetExitCodeThread(loader, &loaded);
    if (!loaded) {
        TerminateProcess(process.hProcess, 2);
        fail("the DLL did not load");
    }

    ResumeThread(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
