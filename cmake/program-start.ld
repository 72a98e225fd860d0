/* Added to the linker's own script for the Windows exe, which starts at its
   own entry point (src/windows/start.c) without MinGW's start-up code.

   Dropped: the unwind tables that nothing in the program reads (nothing
   unwinds, and only crtbegin.o would register them), and GCC's version
   strings. */
SECTIONS { /DISCARD/ : { *(.eh_frame*) *(.rdata$zzz) } }
INSERT BEFORE .text;

/* Start-up work that nothing would do: the link fails if any object brings
   some. An empty constructor list is its two end markers. */
ASSERT(___DTOR_LIST__ - ___CTOR_LIST__ == 8,
       "an object has a static constructor, which this exe's start never runs")
ASSERT(___crt_xt_end__ == ___crt_xc_start__,
       "an object has a CRT initializer, terminator or TLS callback, which this exe's start never runs")
ASSERT(___tls_end__ == ___tls_start__,
       "an object has thread-local data, which needs the TLS directory of MinGW's start-up code")
ASSERT(__rt_psrelocs_end == __rt_psrelocs_start,
       "an object needs pseudo-relocations, which this exe's start never applies")
