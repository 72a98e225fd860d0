/* The exe's own entry point, in place of MinGW's start-up code (crt2.o),
   which would bring 5 KB for work this program does not have: no static
   constructors, TLS callbacks or pseudo-relocations, which the link
   refuses (cmake/program-start.ld). What remains is what msvcrt needs
   before main: the program's kind, and the arguments. */

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>
#include <windows.h>

typedef struct {
    int new_mode;
} StartupInfo;

/* msvcrt's own, as crt2.o calls them. */
int __cdecl __getmainargs(int* argc, char*** argv, char*** environment, int expand_wildcards,
                          StartupInfo* info);
int __cdecl __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int expand_wildcards,
                           StartupInfo* info);
void __cdecl __set_app_type(int type);
int main(int argc, char** argv);

enum { console_app = 1 };

/* An argument that holds more than ASCII is handed on as UTF-8, as every
   platform's reader expects it: the code page would make an en or em dash
   (mail and word processors turn "--check" into one), a typographic quote,
   or what a batch file saved as UTF-8 becomes in cmd's code page ("ΓÇö"
   in 437) into "?" or a byte that begins an ordinary character elsewhere
   (0x96 in CP932), so a mistyped option is judged as it was typed. */
static void hand_on_as_utf8(int argc, char** argv)
{
    int wide_count;
    wchar_t** wide;
    wchar_t** wide_environment;
    StartupInfo info = {0};
    if (__wgetmainargs(&wide_count, &wide, &wide_environment, 0, &info) != 0 || wide_count != argc)
        return;
    for (int i = 1; i < argc; ++i) {
        const wchar_t* at = wide[i];
        while (*at && *at < 0x80)
            ++at;
        if (!*at)
            continue;
        const int room = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, NULL, 0, NULL, NULL);
        char* text = room > 0 ? malloc((size_t)room) : NULL;
        if (text && WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text, room, NULL, NULL) > 0)
            argv[i] = text;
    }
}

/* Windows leaves the stack 4-byte aligned here; main gets it aligned as
   GCC assumes. exit() flushes standard output, as returning from main
   would. */
__attribute__((force_align_arg_pointer, noreturn)) void program_start(void)
{
    int argc;
    char** argv;
    char** environment;
    StartupInfo info = {0};
    /* A console program's run-time errors go to standard error, not to a
       message box that a script would wait on. */
    __set_app_type(console_app);
    /* Arguments as they were typed: no wildcard expansion. */
    __getmainargs(&argc, &argv, &environment, 0, &info);
    hand_on_as_utf8(argc, argv);
    exit(main(argc, argv));
}

/* GCC calls __main at the top of main to run static constructors; the link
   refuses any, so there is nothing to run. */
void __main(void) {}
