/*
 * Decides from results passed in, keeping no state: a refusal gets its class, and the counts with
 * the screen's outcome give one verdict.
 */
#include "load_policy.h"

Outcome refusal(bool lacks_capability, bool ramp_was_read)
{
    return lacks_capability && !ramp_was_read ? Outcome::no_ramp : Outcome::refused;
}

bool loads_through_screen(bool screen_only, bool same_tables, bool any_chosen, int attached_count)
{
    return screen_only || (same_tables && (!any_chosen || attached_count <= 1));
}

LoadVerdict judge_load(const LoadTally& tally, Outcome screen, int attached_count)
{
    // With one display attached, the screen's success outweighs that display's own failure; with
    // two, took 1 and failed 1 is not loaded.
    const bool loaded = (tally.took > 0 && tally.failed == 0) || (attached_count <= 1 && screen == Outcome::took);
    if (loaded || tally.given == 0)
        return LoadVerdict::loaded;
    if (tally.failed > 0)
        return LoadVerdict::display_failed;
    if (screen == Outcome::not_kept)
        return LoadVerdict::screen_not_kept;
    if (attached_count > 0 || screen == Outcome::no_ramp)
        return LoadVerdict::no_gamma_ramp;
    return LoadVerdict::screen_refused;
}
