/*
 * Stands in for the platform beneath the commands: it answers their calls from the global
 * `recording`, which a test fills in, and writes marks of the calls into a log. A run helper
 * points that log at a temporary file, runs the command and hands back what it wrote with its
 * status. Listing must come before loading, because list_targets notes which recorded target each
 * listed one came from and load_tables relies on that. Returned lists and failures point into
 * static storage here, so they hold until the next call of the same kind.
 */
#include "recording_display.h"

#include <cstring>

#include "all_command.h"
#include "check_command.h"
#include "reset_command.h"

// It holds nothing: the address of the one instance is what counts, and later calls compare it to
// tell whether they were handed the display that open_display gave.
struct Display {};

RecordingDisplay recording;

// The expected messages are built from these words, such as "the X server refused the gamma ramp"
// and "1 more CRTC".
const DisplayWords display_words = {"the X server", "CRTC", "monitor"};

namespace {

Display display;
// The list given to a command points into this vector, so it must outlive list_targets and is
// refilled by the next listing.
std::vector<GammaTarget> listed;
std::vector<int> listed_from;  // the index in recording.targets
std::vector<LoadOutcome> outcomes;
// A Failure carries plain character pointers, so the texts it names are kept here past the return.
std::string failure_what, known;

// The log must be set before a command runs; the helpers below do that. Sharing the stream with
// the command's output is what puts marks and messages in their true order.
void mark(const char* call)
{
    std::fputs(call, recording.log);
}

// As the platforms match a name: whole, but for the spaces around it.
bool names(const GammaTarget& target, const char* typed)
{
    std::string name = typed;
    // For a name of spaces alone the search gives npos and the whole text is erased. The next line
    // then adds 1 to npos, which wraps to 0 and is harmless on an empty string.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    // An empty name matches nothing, not even a target whose monitor is "", as a CRTC that is off
    // has.
    return !name.empty() && name == target.monitor;
}

}  // namespace

Display* open_display(const char* failure_line_start, int failure_status, Failure& failure)
{
    mark("[open]");
    recording.failure_line_start = failure_line_start;
    recording.failure_status = failure_status;
    if (recording.has_display)
        return &display;
    failure = recording.compositor ? Failure{FailureKind::compositor, nullptr, "the compositor owns gamma here"}
                                   : Failure{FailureKind::no_display, nullptr, "no display here"};
    return nullptr;
}

// Checks every name before it lists anything, so one unknown name fails the whole request and
// leaves the list empty.
TargetList list_targets(Display* listed_display, const TargetRequest& request)
{
    mark(listed_display == &display ? "[list]" : "[list of a stranger]");
    recording.request = request;
    listed.clear();
    listed_from.clear();
    for (int c = 0; c < request.name_count; ++c) {
        bool found = false;
        for (const GammaTarget& target : recording.targets)
            found = found || names(target, request.names[c]);
        if (found)
            continue;
        // The first unknown name is reported with the monitors there are: "DP-9" asked of DP-1 and
        // HDMI-1 gives "DP-1, HDMI-1" as the known ones.
        failure_what = request.names[c];
        known.clear();
        for (const GammaTarget& target : recording.targets)
            known += (known.empty() ? "" : ", ") + std::string(target.monitor);
        return {.failure = {FailureKind::unknown_name, failure_what.c_str(), nullptr, known.c_str()}};
    }
    for (std::size_t i = 0; i < recording.targets.size(); ++i) {
        GammaTarget target = recording.targets[i];
        // No names means all targets. As the outer loop goes over the targets, the list keeps
        // their order, and a monitor named twice is listed once.
        bool chosen = request.name_count == 0;
        for (int c = 0; c < request.name_count; ++c)
            chosen = chosen || names(target, request.names[c]);
        if (!chosen)
            continue;
        // What was not asked for is withheld, so a command that relied on ramps it never requested
        // would show up in a test.
        if (!request.ramps) {
            target.ramp = nullptr;
            target.unreadable = nullptr;
        }
        if (!request.profiles)
            target.profile = {};
        listed.push_back(target);
        listed_from.push_back(static_cast<int>(i));
    }
    return {listed.data(), static_cast<int>(listed.size()), {}};
}

// Takes one table per listed target, in the list's order; a null table leaves its target alone,
// with the outcome `left`.
LoadResult load_tables(Display* loaded_display, const TargetList& list, const std::uint16_t* const* tables)
{
    mark(loaded_display == &display ? "[load]" : "[load of a stranger]");
    ++recording.loads;
    recording.received.assign(static_cast<std::size_t>(list.count), {});
    outcomes.assign(static_cast<std::size_t>(list.count), LoadOutcome::left);
    LoadResult result;
    for (int i = 0; i < list.count; ++i) {
        const GammaTarget& target = list.targets[i];
        if (!tables[i])
            continue;
        // A table holds three channels of `size` entries each, so 256 entries mean 768 numbers.
        recording.received[std::size_t(i)].assign(tables[i], tables[i] + 3 * target.size);
        // `takes` goes by recorded target, not by place in the list. With HDMI-1 chosen out of
        // DP-1 and HDMI-1, place 0 maps to 1; a `takes` of one refusal ends before that, so HDMI-1
        // keeps its table.
        const auto from = static_cast<std::size_t>(listed_from[std::size_t(i)]);
        const Take take = from < recording.takes.size() ? recording.takes[from] : Take::keeps;
        outcomes[std::size_t(i)] = take == Take::keeps ? LoadOutcome::took : LoadOutcome::failed;
        if (take == Take::keeps && recording.loads_hold)
            recording.targets[from].ramp = recording.received[std::size_t(i)].data();
        if (take == Take::keeps)
            continue;
        // The first failure is the one named, and later ones are just counted. If two of three
        // targets hold another ramp, the first is named and others_failed is 1.
        if (result.failure.kind != FailureKind::none) {
            ++result.failure.others_failed;
            continue;
        }
        result.failure = take == Take::refuses ? Failure{FailureKind::refused, target.name}
                                               : Failure{FailureKind::not_kept, target.name};
    }
    // Counted after the loop, because targets that took their table before the first failure count
    // too: keeps, refuses, keeps gives 2.
    for (const LoadOutcome outcome : outcomes)
        result.failure.others_took += result.failure.kind != FailureKind::none && outcome == LoadOutcome::took;
    result.outcomes = outcomes.data();
    return result;
}

void close_display(Display* closed)
{
    mark(closed == &display ? "[close]" : "[close of a stranger]");
}

// The command leaves the stream at its end, so it is rewound first. The file is closed here and
// must not be used again.
std::string contents(std::FILE* file)
{
    std::string text(4096, '\0');
    std::rewind(file);
    text.resize(std::fread(text.data(), 1, text.size(), file));
    std::fclose(file);
    return text;
}

// Copies the pointers, not the text, so the names must outlive the command line.
CommandLine command_line_of(Request request, const std::vector<const char*>& monitors)
{
    CommandLine command_line{request};
    for (const char* name : monitors)
        command_line.monitors[command_line.monitor_count++] = name;
    return command_line;
}

namespace {

CommandRun run(bool check, bool option, const std::vector<const char*>& monitors)
{
    CommandLine command_line = command_line_of(check ? Request::check : Request::reset, monitors);
    (check ? command_line.json : command_line.calibration) = option;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // A document for scripts is read as it stands, without the marks.
    std::FILE* calls = check && option ? std::tmpfile() : nullptr;
    // Only a check with JSON has a stream of its own for the marks; it is closed unread after the
    // run.
    recording.log = calls ? calls : out;
    const int status = check ? run_gamma_check(out, err, command_line) : run_gamma_reset(out, err, command_line);
    if (calls)
        std::fclose(calls);
    return {contents(out), contents(err), status};
}

}  // namespace

// Marks always go to standard output here, as this run has no JSON form.
CommandRun run_all()
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    recording.log = out;
    const int status = run_gamma_all(out, err, command_line_of(Request::all));
    return {contents(out), contents(err), status};
}

CommandRun run_check(bool json, const std::vector<const char*>& monitors)
{
    return run(true, json, monitors);
}

CommandRun run_reset(bool calibration, const std::vector<const char*>& monitors)
{
    return run(false, calibration, monitors);
}

ProgramList find_programs(const char* const* names, int count, bool compositor)
{
    mark(compositor == recording.compositor ? "[programs]" : "[programs of the wrong screen]");
    // Static because the returned list points into it; the next search overwrites it.
    static std::vector<RunningProgram> found;
    found.clear();
    for (const RunningProgram& program : recording.programs)
        for (int i = 0; i < count; ++i)
            if (!std::strcmp(program.name, names[i]))
                found.push_back(program);
    return {found.data(), static_cast<int>(found.size())};
}

// Replaces what was remembered before and does not add to it.
void remember_switched_off(const unsigned long* process_ids, int count)
{
    mark("[remember]");
    recording.switched_off.assign(process_ids, process_ids + count);
}

ProgramList find_switched_off_programs(const char* const* names, int count)
{
    mark("[programs switched off]");
    static std::vector<RunningProgram> found;
    found.clear();
    for (const RunningProgram& program : recording.programs)
        for (int i = 0; i < count; ++i)
            for (const unsigned long id : recording.switched_off)
                if (!std::strcmp(program.name, names[i]) && program.process_id == id)
                    found.push_back(program);
    return {found.data(), static_cast<int>(found.size())};
}

// Leaves no mark, so a test cannot see this call in the output.
RunningKeep find_running_keep()
{
    return recording.running_keep;
}

DesktopColours read_desktop_colours()
{
    mark("[desktop]");
    return recording.desktop_colours;
}

ColourSettings read_colour_settings(bool calibration_loading)
{
    mark("[settings]");
    ColourSettings settings = recording.colour_settings;
    // Overrides whatever the test put in colour_settings: -1 unless calibration loading was asked
    // about.
    settings.loads_calibrations = calibration_loading ? recording.loads_calibrations : -1;
    return settings;
}

namespace {

// An owner asked by --all: marked, and taken (the desktop then tells what
// the test set for after) unless the test has it refuse.
const char* switch_asked(const std::string& mark_text)
{
    // Marked before the refusal is looked at, so a refused request shows in the log too.
    mark(mark_text.c_str());
    if (recording.switch_refusal)
        return recording.switch_refusal;
    // Without switched_set the request is taken but the desktop's answer stays as it was.
    if (recording.switched_set)
        recording.desktop_colours = recording.switched_colours;
    return nullptr;
}

}  // namespace

const char* switch_off_gnome_night_light()
{
    return switch_asked("[switch off GNOME]");
}

const char* toggle_kde_night_light()
{
    return switch_asked("[toggle KDE]");
}

const char* set_hyprsunset_identity()
{
    return switch_asked("[hyprsunset identity]");
}

const char* toggle_program(unsigned long process_id)
{
    // Process 77 gives "[toggle 77]". The program stays in recording.programs, so later searches
    // still find it.
    return switch_asked("[toggle " + std::to_string(process_id) + "]");
}

void restart_run_time() {}
