#include "recording_display.h"

#include "check_command.h"
#include "display.h"

struct Screen {};

RecordingDisplay recording;

namespace {

Screen screen;

void mark(const char* call)
{
    std::fputs(call, recording.log);
}

}  // namespace

Screen* open_screen(const char* failure_line_start, int failure_status)
{
    mark("[open]");
    recording.failure_line_start = failure_line_start;
    recording.failure_status = failure_status;
    return recording.has_screen ? &screen : nullptr;
}

bool load_ramp_on_every_monitor(Screen* loaded_screen, const GammaRamp& ramp)
{
    mark("[load]");
    ++recording.loads;
    recording.loaded_without_screen = loaded_screen == nullptr;
    recording.received = ramp;
    return recording.takes_ramp;
}

void ask_for_profiles(bool asked)
{
    recording.profiles_asked = asked;
}

bool load_calibration_on_every_monitor(Screen* loaded_screen, RampForProfile ramp_for, void* context)
{
    mark("[calibrate]");
    ++recording.loads;
    recording.loaded_without_screen = loaded_screen == nullptr;
    bool damaged = false;
    for (const MonitorRamp& monitor : recording.monitors) {
        std::vector<std::uint16_t> ramp(3 * monitor.size);
        const bool made = ramp_for(monitor.profile, ramp.data(), monitor.size, context);
        recording.calibrated.push_back(made ? ramp : std::vector<std::uint16_t>{});
        damaged = damaged || !made;
    }
    return recording.takes_ramp && !damaged;
}

bool read_ramp_of_every_monitor(Screen* read_screen, MonitorReport report, void* context)
{
    mark("[read]");
    if (!read_screen || !recording.takes_ramp)
        return false;
    for (const MonitorRamp& monitor : recording.monitors)
        report(monitor, context);
    return true;
}

void close_screen(Screen* closed)
{
    mark(closed == &screen ? "[close]" : "[close of a stranger]");
}

void choose_monitors(const char* const*, int) {}

bool failed_on_unknown_name()
{
    return false;
}

const char* display_failure_reason()
{
    return recording.has_screen ? "the driver said no" : "no screen here";
}

std::string contents(std::FILE* file)
{
    std::string text(4096, '\0');
    std::rewind(file);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return text;
}

CheckRun run_check(bool json)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    recording.log = std::tmpfile();
    const int status = run_gamma_check(out, err, json);
    std::fclose(recording.log);
    return {contents(out), contents(err), status};
}
