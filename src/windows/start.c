/* The exe's own entry point, in place of MinGW's start-up code (crt2.o),
   which would bring 5 KB for work this program does not have: no static
   constructors, TLS callbacks or pseudo-relocations, which the link
   refuses (cmake/program-start.ld). What remains is what msvcrt needs
   before main: the program's kind, and the arguments. */

#include <stdlib.h>

typedef struct {
    int new_mode;
} StartupInfo;

/* msvcrt's own, as crt2.o calls them. */
int __cdecl __getmainargs(int* argc, char*** argv, char*** environment, int expand_wildcards,
                          StartupInfo* info);
void __cdecl __set_app_type(int type);
int main(int argc, char** argv);

enum { console_app = 1 };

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
    exit(main(argc, argv));
}

/* GCC calls __main at the top of main to run static constructors; the link
   refuses any, so there is nothing to run. */
void __main(void) {}
