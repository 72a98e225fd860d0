#include "check_command.h"

#include "display.h"
#include "fitted_ramps.h"
#include "gamma_ramp.h"
#include "ramp_check.h"
#include "text_append.h"
#include "text_output.h"

namespace {

constexpr const char* failure_start = "gamma-reset: could not read the gamma ramps: ";
constexpr int failure_status = 2;

struct Tally {
    std::FILE* out;
    FittedRamps& identity;  // the identity a reset would load, at each size
    int with_ramp = 0;
    int not_neutral = 0;
    // CRTCs that drive nothing: how many, and how many of them look off.
    int unused = 0;
    int unused_not_neutral = 0;
    bool out_of_memory = false;
};

void report_monitor(const MonitorRamp& monitor, void* context)
{
    Tally& tally = *static_cast<Tally*>(context);
    if (monitor.drives_nothing && monitor.size > 0) {
        ++tally.with_ramp;
        ++tally.unused;
        const std::uint16_t* identity = fitted_to_size(tally.identity, monitor.size);
        if (!identity) {
            tally.out_of_memory = true;
            return;
        }
        tally.unused_not_neutral += !looks_neutral(judge_ramp(monitor.channels, identity, monitor.size));
        return;
    }
    char line[512] = "";
    append_text(line, sizeof line, monitor.name);
    append_text(line, sizeof line, ": ");
    if (monitor.size == 0) {
        append_text(line, sizeof line, "no gamma ramp");
    } else {
        ++tally.with_ramp;
        const std::uint16_t* identity = fitted_to_size(tally.identity, monitor.size);
        if (!identity) {
            tally.out_of_memory = true;
            return;
        }
        const RampVerdict verdict = judge_ramp(monitor.channels, identity, monitor.size);
        tally.not_neutral += !looks_neutral(verdict);
        append_number(line, sizeof line, monitor.size);
        append_text(line, sizeof line, " entries, ");
        char words[320];
        describe_verdict(verdict, words, sizeof words);
        append_text(line, sizeof line, words);
    }
    write_text(tally.out, line);
    std::fputs("\n", tally.out);
}

// One line for the CRTCs that drive nothing: a reset loads them too, but
// they show no picture, so they never decide the status.
void report_unused(const Tally& tally)
{
    if (tally.unused == 0)
        return;
    char line[160] = "";
    append_number(line, sizeof line, static_cast<unsigned long>(tally.unused));
    append_text(line, sizeof line,
                tally.unused == 1 ? " CRTC that drives no monitor: " : " CRTCs that drive no monitor: ");
    if (tally.unused_not_neutral == 0) {
        append_text(line, sizeof line, tally.unused == 1 ? "neutral" : "all neutral");
    } else {
        append_number(line, sizeof line, static_cast<unsigned long>(tally.unused_not_neutral));
        append_text(line, sizeof line, " not neutral (a reset loads the identity there too)");
    }
    std::fputs(line, tally.out);
    std::fputs("\n", tally.out);
}

int fail(std::FILE* out, std::FILE* err, const char* reason)
{
    // What was written so far comes first, wherever the two streams go.
    std::fflush(out);
    std::fputs(failure_start, err);
    write_text(err, reason);
    std::fputs("\n", err);
    return failure_status;
}

}  // namespace

int run_gamma_check(std::FILE* out, std::FILE* err)
{
    GammaRamp identity;
    build_linear_ramp(identity);
    FittedRamps fitted(identity);
    Tally tally{out, fitted};
    Screen* screen = open_screen(failure_start, failure_status);
    const bool read = read_ramp_of_every_monitor(screen, report_monitor, &tally);
    if (read && !tally.out_of_memory)
        report_unused(tally);
    int status;
    if (!read)
        status = fail(out, err, display_failure_reason());
    else if (tally.out_of_memory)
        status = fail(out, err, "out of memory");
    else if (tally.with_ramp == 0)
        status = fail(out, err, "no monitor has a gamma ramp");
    else
        status = tally.not_neutral > 0 ? 1 : 0;
    if (screen)
        close_screen(screen);
    return status;
}
