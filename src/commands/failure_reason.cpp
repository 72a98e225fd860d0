#include "failure_reason.h"

#include "text_append.h"
#include "text_output.h"

namespace {

// Appends `form`, in which \1 stands for what failed, \2 the system's
// words, \3 the names there are ("none" for none), \4 the system's own
// name and \5 the platform's word for a monitor.
void append_filled(char* out, std::size_t room, const char* form, const Failure& failure)
{
    for (; *form; ++form) {
        const char piece[2] = {*form, '\0'};
        const char* text = *form == '\1'   ? failure.what
                           : *form == '\2' ? failure.words
                           : *form == '\3' ? (failure.known && *failure.known ? failure.known : "none")
                           : *form == '\4' ? display_words.system
                           : *form == '\5' ? display_words.monitor
                                           : piece;
        append_text(out, room, text ? text : "");
    }
}

}  // namespace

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
    out[0] = '\0';
    const bool what = failure.what && *failure.what;
    const char* form = "\2";
    switch (failure.kind) {
    case FailureKind::none:
        return;
    case FailureKind::unknown_name:
        form = failure.words ? "\1 \2" : "no \5 is named \"\1\"; the \5s are: \3";
        break;
    case FailureKind::refused:
        // The system's own words after what refused, where it has some.
        form = !failure.words ? "\4 refused the gamma ramp for \1" : what ? "\1: \2" : "\2";
        break;
    case FailureKind::refused_read:
        form = "\4 took the gamma ramp for \1 but refused to read it back";
        break;
    case FailureKind::not_kept:
        static_assert(load_attempts == 10, "the words say how many tries");
        form = "\1 took the gamma ramp but holds another one, after 10 tries";
        break;
    case FailureKind::no_display:
    case FailureKind::no_ramp:
    case FailureKind::other:
    case FailureKind::compositor:
        break;
    }
    append_filled(out, room, form, failure);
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
    std::fputs("\n", err);
}
