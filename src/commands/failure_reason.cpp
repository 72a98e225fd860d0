/*
 * Turns a Failure into one line of words for an error stream. describe_failure picks the sentence
 * by the failure's kind, then adds how many others failed or took the ramp; its buffer is what
 * write_failure_line takes as the reason.
 */
#include "failure_reason.h"

#include <initializer_list>

#include "text_append.h"
#include "text_output.h"

namespace {

// Appends each text in turn; a null one is nothing.
void append_all(char* out, std::size_t room, std::initializer_list<const char*> texts)
{
    for (const char* text : texts)
        append_text(out, room, text ? text : "");
}

}  // namespace

// Continues the text in `out`, so the buffer must already hold a terminated string. The early
// return on zero or less also keeps a negative count from wrapping in the cast to unsigned.
void append_more(char* out, std::size_t room, int more, const char* word)
{
    if (more <= 0)
        return;
    append_text(out, room, " (and ");
    append_number(out, room, static_cast<unsigned long>(more));
    append_text(out, room, " more ");
    append_text(out, room, word);
    append_text(out, room, more == 1 ? ")" : "s)");
}

void describe_failure(const Failure& failure, char* out, std::size_t room)
{
    // Emptied first because everything below appends; for FailureKind::none the reason stays
    // empty, whatever the counts say.
    out[0] = '\0';
    const char* what = failure.what ? failure.what : "";
    const char* monitor = display_words.monitor;
    switch (failure.kind) {
    case FailureKind::none:
        return;
    case FailureKind::unknown_name:
        // Words given with the name, as refuse_choice_under_compositor sets them, replace the list
        // of known monitors.
        if (failure.words)
            append_all(out, room, {what, " ", failure.words});
        else
            append_all(out, room, {"no ", monitor, " is named \"", what, "\"; the ", monitor, "s are: ",
                                   failure.known && *failure.known ? failure.known : "none"});
        break;
    case FailureKind::refused:
        // The system's own words after what refused, where it has some.
        if (!failure.words)
            append_all(out, room, {display_words.system, " refused the gamma ramp for ", what});
        else
            append_all(out, room, {what, *what ? ": " : "", failure.words});
        break;
    case FailureKind::refused_read:
        append_all(out, room, {display_words.system, " took the gamma ramp for ", what, " but refused to read it back"});
        break;
    case FailureKind::not_kept:
        static_assert(load_attempts == 10, "the words say how many tries");
        append_all(out, room, {what, " took the gamma ramp but holds another one, after 10 tries"});
        break;
    case FailureKind::no_display:
    case FailureKind::no_ramp:
    case FailureKind::other:
    case FailureKind::compositor:
        append_all(out, room, {failure.words});
        break;
    }
    // With target word "CRTC", others_failed 2 and others_took 1, this adds " (and 2 more CRTCs);
    // 1 other took it".
    append_more(out, room, failure.others_failed, display_words.target);
    if (failure.others_took > 0) {
        append_text(out, room, "; ");
        append_number(out, room, static_cast<unsigned long>(failure.others_took));
        append_text(out, room, failure.others_took == 1 ? " other took it" : " others took it");
    }
}

void write_failure_line(std::FILE* err, const char* line_start, const char* reason, bool mistyped)
{
    std::fputs(mistyped ? "gamma-reset: " : line_start, err);
    write_text(err, reason);
    // The reason comes without a line end, so it is added here.
    std::fputs("\n", err);
}
