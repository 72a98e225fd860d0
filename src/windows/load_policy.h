#pragma once

// What load_tables decides, apart from the calls it makes, so that a table
// test holds each decision.

// What a context did with a ramp: took it and holds it, refused it, has
// no ramp, or took the call and holds another.
enum class Outcome { took, refused, no_ramp, not_kept };

// What a context that refused every try did. The capability only explains
// a refusal (some systems, Wine among them, report it on no context
// although sets work): a context whose ramp was read this run has one, and
// refused the table it was given (a curve its driver does not take).
Outcome refusal(bool lacks_capability, bool ramp_was_read);

// Whether the screen's context is sent the first table. Where no display
// is listed it is the one there is; otherwise it is a display's only where
// one display is attached, or where none was chosen and all are sent the
// same table (it then reaches them all).
bool loads_through_screen(bool screen_only, bool same_tables, bool any_chosen, int attached_count);

// The tables given (the screen's where it is the one there is), and how
// many displays took theirs or failed (refused it, or hold another).
struct LoadTally {
    int given = 0;
    int took = 0;
    int failed = 0;
};

enum class LoadVerdict { loaded, display_failed, screen_not_kept, no_gamma_ramp, screen_refused };

// The load's outcome. A display without a ramp is left out: nothing on it
// can be tinted. With one display attached, or none listed, the screen's
// context is that display's, and its taking the table is enough.
LoadVerdict judge_load(const LoadTally& tally, Outcome screen, int attached_count);
