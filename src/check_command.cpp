/*
 * Prints a line for each monitor it is handed, telling how its gamma ramp stands against the
 * linear identity, and turns the outcome into an exit status. run_gamma_check builds the identity
 * and passes report_monitor along with a Tally, which carries the output stream and the identity
 * in and the counts out. Status 0 means no ramp was found off the identity, 1 that at least one
 * was, 2 that the check failed.
 */
#include "check_command.h"

#include <cstdlib>

#include "display.h"
#include "gamma_ramp.h"
#include "ramp_check.h"
#include "ramp_resample.h"
#include "text_append.h"
#include "text_output.h"

namespace {

constexpr const char* failure_start = "gamma-reset: could not read the gamma ramps: ";

struct Tally {
    std::FILE* out;
    GammaRamp identity;  // three channels back to back, as a ramp is read
    int with_ramp = 0;
    int not_identity = 0;
    bool out_of_memory = false;
};

// The identity a reset would load into a ramp of `size` entries, three
// channels back to back; for 256 entries, the table itself.
const std::uint16_t* identity_for(const Tally& tally, std::size_t size, std::uint16_t*& fitted)
{
    // Stays null when the Tally's own table is returned, so the caller can free `fitted` either
    // way; the returned pointer must not be freed.
    fitted = nullptr;
    if (size == 256)
        return tally.identity.red;
    fitted = static_cast<std::uint16_t*>(std::malloc(3 * sizeof(std::uint16_t) * size));
    if (fitted)
        resample_ramp(tally.identity, fitted, size);
    return fitted;
}

void report_monitor(const MonitorRamp& monitor, void* context)
{
    Tally& tally = *static_cast<Tally*>(context);
    char line[512] = "";
    append_text(line, sizeof line, monitor.name);
    append_text(line, sizeof line, ": ");
    if (monitor.size == 0) {
        append_text(line, sizeof line, "no gamma ramp");
    } else {
        ++tally.with_ramp;
        std::uint16_t* fitted;
        const std::uint16_t* identity = identity_for(tally, monitor.size, fitted);
        if (!identity) {
            // The callback returns nothing, so the failure is kept in the Tally; this monitor gets
            // no line.
            tally.out_of_memory = true;
            return;
        }
        const RampVerdict verdict = judge_ramp(monitor.channels, identity, monitor.size);
        std::free(fitted);
        tally.not_identity += verdict.state != RampState::identity;
        append_number(line, sizeof line, monitor.size);
        append_text(line, sizeof line, " entries, ");
        char words[256];
        describe_verdict(verdict, words, sizeof words);
        append_text(line, sizeof line, words);
    }
    write_text(tally.out, line);
    std::fputs("\n", tally.out);
}

int fail(std::FILE* out, std::FILE* err, const char* reason)
{
    // What was written so far comes first, wherever the two streams go.
    std::fflush(out);
    std::fputs(failure_start, err);
    write_text(err, reason);
    std::fputs("\n", err);
    return 2;
}

}  // namespace

int run_gamma_check(std::FILE* out, std::FILE* err)
{
    Tally tally{out, {}};
    build_linear_ramp(tally.identity);
    Screen* screen = open_screen(failure_start);
    const bool read = read_ramp_of_every_monitor(screen, report_monitor, &tally);
    // The first failure that applies wins, and any failure outranks ramps found off: with two off
    // and memory short for a third, the status is 2, not 1.
    int status;
    if (!read)
        status = fail(out, err, display_failure_reason());
    else if (tally.out_of_memory)
        status = fail(out, err, "out of memory");
    else if (tally.with_ramp == 0)
        status = fail(out, err, "no monitor has a gamma ramp");
    else
        status = tally.not_identity > 0 ? 1 : 0;
    if (screen)
        close_screen(screen);
    return status;
}
