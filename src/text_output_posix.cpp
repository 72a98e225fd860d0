/*
 * Passes the text to fputs unchanged, with no newline added.
 */
#include "text_output.h"

void write_text(std::FILE* stream, const char* text)
{
    std::fputs(text, stream);
}
