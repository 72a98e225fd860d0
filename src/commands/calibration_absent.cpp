// The build without calibrations (see calibration.h): no monitor has a
// profile, and every ramp is judged against the identity alone.

#include "calibration.h"

#include "check_json.h"
#include "gamma_ramp.h"
#include "ramp_resample.h"

MonitorCalibration calibration_of(const MonitorProfile&)
{
    return {};
}

bool calibrated_ramp(const MonitorProfile&, std::uint16_t* channels, std::size_t size, void*)
{
    GammaRamp identity;
    build_linear_ramp(identity);
    resample_ramp(identity, channels, size);
    return true;
}

bool looks_right(const Judgement& judged)
{
    return looks_neutral(judged.verdict);
}

bool judge_calibration(const MonitorRamp&, const std::uint16_t*, Judgement&)
{
    return true;
}

void describe_judgement(const Judgement& judged, char* out, std::size_t room)
{
    describe_verdict(judged.verdict, out, room);
}

void describe_profile(const MonitorRamp&, const Judgement&, char*, std::size_t) {}

void write_json_profile(std::FILE* out, const Judgement*)
{
    std::fputs("null", out);
}
