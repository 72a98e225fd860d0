#include "calibration.h"

#include "calibration_curve.h"
#include "gamma_ramp.h"
#include "ramp_resample.h"

namespace {

// A name as people read it: UTF-8 kept, control characters shown as '?'.
void copy_printable(const char* text, char* out, std::size_t room)
{
    std::size_t used = 0;
    for (; *text && used + 1 < room; ++text, ++used) {
        const auto byte = static_cast<unsigned char>(*text);
        out[used] = byte < 0x20 || byte == 0x7f ? '?' : *text;
    }
    out[used] = '\0';
}

}  // namespace

MonitorCalibration calibration_of(const MonitorProfile& profile)
{
    MonitorCalibration calibration;
    if (!profile.bytes && !profile.origin)
        return calibration;
    calibration.has_profile = true;
    const ProfileFacts facts = read_profile(profile.bytes, profile.length);
    calibration.kind = facts.calibration.kind;
    const char* name = profile.name ? profile.name : facts.name[0] ? facts.name : profile.origin;
    if (name)
        copy_printable(name, calibration.name, sizeof calibration.name);
    return calibration;
}

bool calibrated_ramp(const MonitorProfile& profile, std::uint16_t* channels, std::size_t size, void*)
{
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
