#include "load_policy.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadPolicy, TakesARefusalForNoRampOnlyWhereNoRampWasRead)
{
    const struct {
        const char* situation;
        bool lacks_capability, ramp_was_read;
        Outcome outcome;
    } cases[] = {
        {"a context without the capability, whose ramp could not be read", true, false, Outcome::no_ramp},
        {"a context without the capability whose ramp was read (Wine): its driver refused the curve", true,
         true, Outcome::refused},
        {"a context with the capability", false, false, Outcome::refused},
        {"a context with the capability, its ramp read", false, true, Outcome::refused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.lacks_capability, c.ramp_was_read), c.outcome) << c.situation;
}

TEST(LoadPolicy, SendsTheScreensContextWhereItIsADisplaysOrReachesThemAll)
{
    const struct {
        const char* situation;
        bool screen_only, same_tables, any_chosen;
        int attached;
        bool through_screen;
    } cases[] = {
        {"no display listed: the screen is the one there is", true, true, false, 0, true},
        {"two displays, none chosen, one table for all", false, true, false, 2, true},
        {"two displays, one chosen", false, true, true, 2, false},
        {"one display, chosen", false, true, true, 1, true},
        {"two displays, each its own calibration", false, false, false, 2, false},
        {"one display, its calibration", false, false, false, 1, false},
        {"no display listed, a calibration", true, false, false, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loads_through_screen(c.screen_only, c.same_tables, c.any_chosen, c.attached), c.through_screen)
            << c.situation;
}

TEST(LoadPolicy, JudgesTheLoadByTheDisplaysAndTheScreenWhereItIsTheirs)
{
    using enum Outcome;
    using enum LoadVerdict;
    const struct {
        const char* situation;
        LoadTally tally;
        Outcome screen;
        int attached;
        LoadVerdict verdict;
    } cases[] = {
        {"one display takes it", {1, 1, 0}, took, 1, loaded},
        {"one display takes it, the screen refuses", {1, 1, 0}, refused, 1, loaded},
        {"one display refuses, the screen, its own, takes it", {1, 0, 1}, took, 1, loaded},
        {"one display and the screen refuse", {1, 0, 1}, refused, 1, display_failed},
        {"one display holds another ramp, and so does the screen", {1, 0, 1}, not_kept, 1, display_failed},
        {"one display and the screen have no ramp", {1, 0, 0}, no_ramp, 1, no_gamma_ramp},
        {"two displays take it, the screen refuses", {2, 2, 0}, refused, 2, loaded},
        {"two displays take it, the screen holds another", {2, 2, 0}, not_kept, 2, loaded},
        {"of two, one has no ramp", {2, 1, 0}, took, 2, loaded},
        {"of two, one refuses, the screen takes it", {2, 1, 1}, took, 2, display_failed},
        {"two refuse, the screen takes it", {2, 0, 2}, took, 2, display_failed},
        {"two and the screen refuse", {2, 0, 2}, refused, 2, display_failed},
        {"two and the screen hold another ramp", {2, 0, 2}, not_kept, 2, display_failed},
        {"two have no ramp, the screen refuses", {2, 0, 0}, refused, 2, no_gamma_ramp},
        {"two have no ramp, the screen takes it", {2, 0, 0}, took, 2, no_gamma_ramp},
        {"no display listed, the screen takes it", {1, 0, 0}, took, 0, loaded},
        {"no display listed, the screen refuses", {1, 0, 0}, refused, 0, screen_refused},
        {"no display listed, the screen holds another", {1, 0, 0}, not_kept, 0, screen_not_kept},
        {"no display listed, the screen has no ramp", {1, 0, 0}, no_ramp, 0, no_gamma_ramp},
        {"nothing given (every calibration left out)", {0, 0, 0}, refused, 2, loaded},
    };
    for (const auto& c : cases)
        EXPECT_EQ(judge_load(c.tally, c.screen, c.attached), c.verdict) << c.situation;
}

}  // namespace
