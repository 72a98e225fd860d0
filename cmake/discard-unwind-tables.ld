/* Added to the linker's own script for the Windows exe: the unwind tables
   that the MinGW start-up objects bring are dropped, since nothing in the
   program unwinds and nothing registers them (the exe is linked without
   crtbegin.o, the only reader). */
SECTIONS { /DISCARD/ : { *(.eh_frame*) } }
INSERT BEFORE .text;
