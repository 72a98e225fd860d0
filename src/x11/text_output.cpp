#include "text_output.h"

// A terminal, file or pipe on a POSIX system takes UTF-8 as it is.
void write_text(std::FILE* stream, const char* text)
{
    std::fputs(text, stream);
}
