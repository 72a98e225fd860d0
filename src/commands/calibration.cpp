/*
 * Turns a monitor's profile into a Calibration, then judges and describes the monitor's ramp
 * against both the identity and that calibration. The state drives it all: calibration_of sets it
 * from the profile alone, judge_calibration raises not_loaded to loaded when the ramp holds the
 * curve, and the describing functions read the result. So a Judgement needs its calibration set
 * first, then judge_target, before looks_right or the descriptions mean anything.
 */
#include "calibration.h"

#include <cstdlib>
#include <cstring>

#include "calibration_curve.h"
#include "shown_text.h"
#include "text_append.h"

Calibration calibration_of(const MonitorProfile& profile)
{
    Calibration calibration;
    // An origin without bytes still counts as a profile, so one that could not be read is reported
    // rather than taken for none.
    if (!profile.bytes && !profile.origin)
        return calibration;
    calibration.has_profile = true;
    calibration.unreadable = profile.unreadable;
    const ProfileFacts facts = read_profile(profile.bytes, profile.length);
    calibration.curve = facts.calibration;
    calibration.mhc2 = facts.mhc2;
    switch (facts.calibration.kind) {
    case CalibrationKind::none: break;
    case CalibrationKind::damaged: calibration.state = CalibrationState::damaged; break;
    case CalibrationKind::table:
    case CalibrationKind::formula: calibration.state = CalibrationState::not_loaded; break;
    }
    // Comes after the switch so that unreadable replaces whatever state the bytes gave.
    if (profile.unreadable)
        calibration.state = CalibrationState::unreadable;
    const char* name = profile.name ? profile.name : facts.name[0] ? facts.name : profile.origin;
    if (name)
        make_shown_name(name, std::strlen(name), calibration.name, sizeof calibration.name);
    return calibration;
}

bool make_calibrated_table(const Calibration& calibration, const std::uint16_t* identity, std::uint16_t* channels,
                           std::size_t size)
{
    switch (calibration.state) {
    case CalibrationState::damaged:
    case CalibrationState::unreadable: return false;
    // Three channels back to back: at 256 entries, 3 x 256 x 2 = 1536 bytes.
    case CalibrationState::none: std::memcpy(channels, identity, 3 * size * sizeof *channels); return true;
    case CalibrationState::not_loaded:
    case CalibrationState::loaded: break;
    }
    evaluate_calibration(calibration.curve, channels, size);
    return true;
}

bool looks_right(const Judgement& judged)
{
    // A calibration that is not loaded does not by itself make a ramp wrong: one that looks
    // neutral still passes.
    return holds_calibration(judged) || (!judged_against_calibration(judged) && looks_neutral(judged.verdict));
}

bool judge_calibration(const GammaTarget& target, const std::uint16_t* identity, Judgement& judged)
{
    Calibration& calibration = judged.calibration;
    // No curve to compare, or already found loaded. True says only that memory did not run out,
    // not that the ramp matches.
    if (calibration.state != CalibrationState::not_loaded)
        return true;
    const std::size_t entries = 3 * target.size;
    auto* curve = static_cast<std::uint16_t*>(std::malloc(entries * sizeof(std::uint16_t)));
    if (!curve)
        return false;
    evaluate_calibration(calibration.curve, curve, target.size);
    // Set even when the curve is itself near the identity; holds_calibration then stays false,
    // because it also asks for curve_differs, and the verdict against the identity decides.
    if (holds_ramp(target.ramp, curve, entries))
        calibration.state = CalibrationState::loaded;
    judged.curve_differs = !holds_ramp(curve, identity, entries);
    if (judged.curve_differs)
        judged.against_curve = judge_ramp(target.ramp, curve, target.size);
    std::free(curve);
    return true;
}

bool judge_target(const GammaTarget& target, const std::uint16_t* identity, Judgement& judged)
{
    // Comes first because judged_against_calibration also reads this verdict; it is filled in even
    // when the next step returns false.
    judged.verdict = judge_ramp(target.ramp, identity, target.size);
    return judge_calibration(target, identity, judged);
}

void describe_judgement(const Judgement& judged, char* out, std::size_t room)
{
    // The 40 spare bytes hold the 32 characters of this opening and the closing quote, so a name
    // that fills its 800 bytes still fits.
    char reference[sizeof judged.calibration.name + 40] = "the calibration of its profile \"";
    append_text(reference, sizeof reference, judged.calibration.name);
    append_text(reference, sizeof reference, "\"");
    if (holds_calibration(judged)) {
        // append_text adds to what the buffer already holds, so it must start empty.
        out[0] = '\0';
        append_text(out, room, reference);
    } else if (judged_against_calibration(judged)) {
        describe_verdict_against(judged.against_curve, reference, out, room);
    } else {
        describe_verdict(judged.verdict, out, room);
    }
}

void describe_profile(const GammaTarget& target, const Judgement& judged, char* line, std::size_t room)
{
    const Calibration& calibration = judged.calibration;
    if (calibration.state == CalibrationState::damaged) {
        append_text(line, room, "; its profile \"");
        append_text(line, room, calibration.name);
        append_text(line, room, "\" is damaged");
    } else if (calibration.state == CalibrationState::unreadable) {
        append_text(line, room, "; its profile \"");
        append_text(line, room, calibration.name);
        append_text(line, room, "\" cannot be read: ");
        append_text(line, room, calibration.unreadable);
    } else if (judged.curve_differs && !holds_calibration(judged) && !judged_against_calibration(judged)) {
        // Reached when the profile's curve differs from the identity and the ramp looks neutral
        // without holding the curve. A ramp that is neither is left out, since describe_judgement
        // already names the calibration for it.
        append_text(line, room, "; the calibration of its profile \"");
        append_text(line, room, calibration.name);
        append_text(line, room, "\" is not loaded (gamma-reset --calibration loads it)");
    }
    // Only Windows applies it: elsewhere the tag is nothing.
    if (!platform_has_crtcs && calibration.mhc2) {
        // Separate from the chain above, so it can follow any of those clauses, or none.
        append_text(line, room, "; its profile \"");
        append_text(line, room, calibration.name);
        append_text(line, room, "\" has an MHC2 tag, whose calibration Windows applies beneath the ramp, where no "
                                "reset reaches: to remove it, take the profile off the display in Color Management");
    }
    if (platform_has_crtcs && target.profile.outputs_differ)
        append_text(line, room, "; its outputs' profiles differ, the first output's counts");
}
