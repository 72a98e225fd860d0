/*
 * Keeps the latest failure's reason in one static buffer, with a flag for whether a compositor is
 * behind it. The two formatting setters replace both through set_text, so a plain failure clears
 * the flag. Reasons about the connection quote the stored display name, so set_shown_display must
 * come first.
 */
#include "failure.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "deadline.h"
#include "shown_text.h"

namespace {

char text[512] = "no X display was opened";
char display_name[96];
bool compositor = false;

void set_text(bool of_compositor, const char* format, std::va_list arguments)
{
    // Cuts a reason at 511 bytes; no argument may point into `text`, which is overwritten here.
    std::vsnprintf(text, sizeof text, format, arguments);
    compositor = of_compositor;
}

}  // namespace

void set_failure(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    set_text(false, format, arguments);
    va_end(arguments);
}

void set_compositor_failure(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    set_text(true, format, arguments);
    va_end(arguments);
}

bool compositor_owns_gamma()
{
    return compositor;
}

// The pointer stays valid, but the next failure changes what it shows.
const char* failure_text()
{
    return text;
}

void set_shown_display(const char* name)
{
    make_shown(name, std::strlen(name), display_name, sizeof display_name);
}

const char* shown_display()
{
    return display_name;
}

void write_deadline_reason(char* out, std::size_t room)
{
    std::snprintf(out, room, "the X display \"%s\" did not answer within %u seconds", display_name,
                  answer_seconds);
}

void set_connection_failure()
{
    if (deadline_passed())
        write_deadline_reason(text, sizeof text);
    else
        set_failure("the connection to the X display \"%s\" was lost", display_name);
}

// When true, the reason is already set, so the caller can just return.
bool connection_failed(xcb_connection_t* connection)
{
    if (!xcb_connection_has_error(connection))
        return false;
    set_connection_failure();
    return true;
}

void set_malformed_failure()
{
    set_failure("the X server of \"%s\" sent a malformed reply", display_name);
}
