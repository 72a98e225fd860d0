#include "calibration.h"

#include <cstdlib>
#include <cstring>

#include "calibration_curve.h"
#include "gamma_ramp.h"
#include "icc_profile.h"
#include "ramp_resample.h"
#include "shown_text.h"
#include "text_append.h"

MonitorCalibration calibration_of(const MonitorProfile& profile)
{
    MonitorCalibration calibration;
    if (!profile.bytes && !profile.origin)
        return calibration;
    calibration.has_profile = true;
    calibration.unreadable = profile.unreadable;
    const ProfileFacts facts = read_profile(profile.bytes, profile.length);
    calibration.damaged = !profile.unreadable && facts.calibration.kind == CalibrationKind::damaged;
    calibration.calibrated = facts.calibration.kind == CalibrationKind::table ||
                             facts.calibration.kind == CalibrationKind::formula;
    const char* name = profile.name ? profile.name : facts.name[0] ? facts.name : profile.origin;
    if (name)
        make_shown_name(name, std::strlen(name), calibration.name, sizeof calibration.name);
    return calibration;
}

bool calibrated_ramp(const MonitorProfile& profile, std::uint16_t* channels, std::size_t size, void*)
{
    if (profile.unreadable)
        return false;
    const ProfileFacts facts = read_profile(profile.bytes, profile.length);
    if (!profile.bytes || facts.calibration.kind == CalibrationKind::none) {
        GammaRamp identity;
        build_linear_ramp(identity);
        resample_ramp(identity, channels, size);
        return true;
    }
    if (facts.calibration.kind == CalibrationKind::damaged)
        return false;
    evaluate_calibration(facts.calibration, channels, size);
    return true;
}

bool looks_right(const Judgement& judged)
{
    return judged.holds_calibration || (!judged.against_calibration && looks_neutral(judged.verdict));
}

bool judge_calibration(const MonitorRamp& monitor, const std::uint16_t* identity, Judgement& judged)
{
    if (judged.calibration.damaged)
        judged.calibration_state = "damaged";
    if (judged.calibration.unreadable)
        judged.calibration_state = "unreadable";
    if (!judged.calibration.calibrated)
        return true;
    const std::size_t entries = 3 * monitor.size;
    auto* curve = static_cast<std::uint16_t*>(std::malloc(entries * sizeof(std::uint16_t)));
    if (!curve)
        return false;
    calibrated_ramp(monitor.profile, curve, monitor.size, nullptr);
    const bool loaded = holds_ramp(monitor.channels, curve, entries);
    judged.has_curve = !holds_ramp(curve, identity, entries);
    judged.calibration_state = loaded ? "loaded" : "not loaded";
    if (judged.has_curve) {
        judged.against_curve = judge_ramp(monitor.channels, curve, monitor.size);
        judged.holds_calibration = loaded;
        judged.against_calibration = !loaded && !looks_neutral(judged.verdict);
    }
    std::free(curve);
    return true;
}

void describe_judgement(const Judgement& judged, char* out, std::size_t room)
{
    char reference[sizeof judged.calibration.name + 40] = "the calibration of its profile \"";
    append_text(reference, sizeof reference, judged.calibration.name);
    append_text(reference, sizeof reference, "\"");
    if (judged.holds_calibration) {
        out[0] = '\0';
        append_text(out, room, reference);
    } else {
        describe_verdict(judged.against_calibration ? judged.against_curve : judged.verdict, out, room,
                         judged.against_calibration ? reference : "the identity");
    }
}

void describe_profile(const MonitorRamp& monitor, const Judgement& judged, char* line, std::size_t room)
{
    const char* name = judged.calibration.name;
    if (judged.calibration.damaged) {
        append_text(line, room, "; its profile \"");
        append_text(line, room, name);
        append_text(line, room, "\" is damaged");
    } else if (judged.calibration.unreadable) {
        append_text(line, room, "; its profile \"");
        append_text(line, room, name);
        append_text(line, room, "\" cannot be read: ");
        append_text(line, room, judged.calibration.unreadable);
    } else if (judged.has_curve && !judged.holds_calibration && !judged.against_calibration) {
        append_text(line, room, "; the calibration of its profile \"");
        append_text(line, room, name);
        append_text(line, room, "\" is not loaded (gamma-reset --calibration loads it)");
    }
    if (monitor.profile.outputs_differ)
        append_text(line, room, "; its outputs' profiles differ, the first output's counts");
}
