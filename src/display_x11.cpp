// The display layer on X11: the screen is a connection to the X server named
// by DISPLAY, and a gamma ramp goes through RandR to every CRTC of every
// screen of that display, or of the one screen that DISPLAY names.
//
// Round trips are the cost that counts, so each step sends all its requests
// before it waits for the first answer: the set-up, then the RandR version
// with every screen's CRTCs, then every CRTC's gamma size, then the ramps
// with one request that confirms them. That is four, whatever the number
// of CRTCs and screens.

#include "display.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include "gamma_ramp.h"
#include "ramp_resample.h"
#include "shown_text.h"
#include "x11_deadline.h"
#include "x11_setup.h"

// The X protocol counts screens in one byte.
constexpr int max_screens = 255;

struct Screen {
    xcb_connection_t* connection;
    unsigned extension_marker;  // a request answered after the RandR query
    int first_number;  // the X screen number of roots[0]
    int count;
    xcb_window_t roots[max_screens];
};

namespace {

// Every wait on the X server, the set-up included, ends by then.
constexpr unsigned answer_seconds = 5;

Screen the_screen;
char failure_text[512] = "no X display was opened";
char shown_display[96];

template <typename... Args>
void set_failure(const char* format, Args... args)
{
    std::snprintf(failure_text, sizeof failure_text, format, args...);
}

// A reply or buffer from XCB or malloc, freed when it goes out of scope.
struct FreeDeleter {
    void operator()(void* memory) const { std::free(memory); }
};
template <typename T>
using Owned = std::unique_ptr<T, FreeDeleter>;

// Room for `count` elements; never null for want of a byte to ask for, so
// that a screen without CRTCs is not taken for a lack of memory.
template <typename T>
Owned<T> allocate(std::size_t count)
{
    return Owned<T>(static_cast<T*>(std::malloc(count * sizeof(T) + 1)));
}

// ---- Failures

// A wait that ended, whether at the deadline or because the server went.
void set_connection_failure()
{
    if (deadline_passed())
        set_failure("the X display \"%s\" did not answer within %u seconds", shown_display,
                    answer_seconds);
    else
        set_failure("the connection to the X display \"%s\" was lost", shown_display);
}

bool connection_failed(xcb_connection_t* connection)
{
    if (!xcb_connection_has_error(connection))
        return false;
    set_connection_failure();
    return true;
}

void set_malformed_failure()
{
    set_failure("the X server of \"%s\" sent a malformed reply", shown_display);
}

void set_no_randr_failure()
{
    set_failure("the X display \"%s\" has no RandR 1.2 or later, which gamma-reset needs to set "
                "gamma", shown_display);
}

void set_no_display_failure(const char* name)
{
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!name && wayland && *wayland)
        set_failure("this is a Wayland session without an X display (WAYLAND_DISPLAY is set, "
                    "DISPLAY is not); there the compositor owns gamma: use its night-light or "
                    "colour settings");
    else
        set_failure("cannot open an X display: DISPLAY is %s", name ? "empty" : "not set");
}

bool mentions_authority(const char* reason)
{
    for (const char* word : {"uthori", "ookie", "OOKIE"})
        if (std::strstr(reason, word))
            return true;
    return false;
}

void set_connect_failure(int error, const char* refusal)
{
    if (deadline_passed())
        set_connection_failure();
    else if (error == XCB_CONN_CLOSED_INVALID_SCREEN)
        set_failure("the X display \"%s\" has no such screen", shown_display);
    else if (*refusal)
        set_failure("the X display \"%s\" refused the connection: %s%s", shown_display, refusal,
                    mentions_authority(refusal) ? " (is XAUTHORITY the session's?)" : "");
    else
        set_failure("cannot open the X display \"%s\"", shown_display);
}

// ---- The connection

// The X connection must never become standard input, output or error: with
// one of those closed, the socket would take its number and program output
// would be written into the X protocol stream.
void occupy_closed_standard_descriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            const int null_fd = open("/dev/null", O_RDWR);
            if (null_fd > 2)
                close(null_fd);
        }
    }
}

// Connects to DISPLAY within the deadline. libxcb writes a server's reason
// for refusing the connection straight to standard error; while it
// connects, standard error is a pipe, so that the reason ends up in the
// one failure line instead, made safe to show.
xcb_connection_t* connect_keeping_refusal(int& screen_number, char* refusal, std::size_t room)
{
    refusal[0] = '\0';
    int pipe_fds[2];
    const int saved_stderr = fcntl(2, F_DUPFD_CLOEXEC, 3);
    const bool capturing = saved_stderr >= 0 && pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) == 0;
    if (capturing) {
        dup2(pipe_fds[1], 2);
        close(pipe_fds[1]);
    }
    start_deadline(answer_seconds);
    xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
    if (capturing) {
        dup2(saved_stderr, 2);
        char raw[512];
        const ssize_t got = read(pipe_fds[0], raw, sizeof raw);
        close(pipe_fds[0]);
        if (got > 0)
            make_shown(raw, static_cast<std::size_t>(got), refusal, room);
    }
    if (saved_stderr >= 0)
        close(saved_stderr);
    return connection;
}

// Whether DISPLAY names a screen (":0.1"), not only a display (":0").
bool names_screen(const char* name)
{
    const char* colon = std::strrchr(name, ':');
    return colon && std::strchr(colon, '.');
}

// The roots to reset: every screen's, or the named screen's only.
bool find_roots(xcb_connection_t* connection, int named_screen, Screen& screen)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_window_t roots[max_screens];
    const int count = list_root_windows(setup, setup_length(setup), roots, max_screens);
    if (count < 0) {
        set_failure("the X server of \"%s\" sent a malformed connection set-up", shown_display);
        return false;
    }
    if (named_screen >= count) {
        set_failure("the X display \"%s\" has no such screen", shown_display);
        return false;
    }
    if (count == 0) {
        set_failure("the X display \"%s\" has no screen", shown_display);
        return false;
    }
    screen.first_number = named_screen >= 0 ? named_screen : 0;
    screen.count = named_screen >= 0 ? 1 : count;
    std::memcpy(screen.roots, roots + screen.first_number, screen.count * sizeof roots[0]);
    return true;
}

// ---- Waiting

// A set the server was sent, and the number of its request.
struct Sent {
    xcb_randr_crtc_t crtc;
    unsigned sequence;
};

// The sets whose refusals are looked for among the events, and the first
// refusal found.
struct Refusals {
    const Sent* sets = nullptr;
    int count = 0;
    bool found = false;
} refusals;

void note_refusal(const xcb_generic_error_t& error)
{
    for (int i = 0; i < refusals.count && !refusals.found; ++i) {
        if (refusals.sets[i].sequence == error.full_sequence) {
            set_failure("the X server refused the gamma ramp for CRTC 0x%x (X error %u)",
                        refusals.sets[i].crtc, unsigned{error.error_code});
            refusals.found = true;
        }
    }
}

// Events are never asked for, but a server may send them anyway, and libxcb
// would keep every one: they are dropped as they come, after a look for
// the errors of the sets, which arrive the same way.
void drop_queued_events(xcb_connection_t* connection)
{
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection)) {
        if (event->response_type == 0)
            note_refusal(*reinterpret_cast<const xcb_generic_error_t*>(event));
        std::free(event);
    }
}

// Waits for the answer to request `sequence`: the reply, or null with the
// X error in `error` (or the connection failed). The deadline ends the
// wait by shutting the socket, which wakes poll().
template <typename Reply>
Owned<Reply> wait_for_reply(xcb_connection_t* connection, unsigned sequence,
                            Owned<xcb_generic_error_t>* error = nullptr)
{
    xcb_flush(connection);
    for (;;) {
        void* reply = nullptr;
        xcb_generic_error_t* x_error = nullptr;
        if (xcb_poll_for_reply(connection, sequence, &reply, &x_error)) {
            if (error)
                error->reset(x_error);
            else
                std::free(x_error);
            return Owned<Reply>(static_cast<Reply*>(reply));
        }
        drop_queued_events(connection);
        pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&socket, 1, -1);
    }
}

unsigned error_code(const Owned<xcb_generic_error_t>& error)
{
    return error ? unsigned{error->error_code} : 0u;
}

// ---- RandR: the CRTCs and their gamma sizes

struct Crtcs {
    int count = 0;
    Owned<xcb_randr_crtc_t> ids;
    Owned<int> screens;  // the X screen number of each
    Owned<std::uint16_t> sizes;
    // One output of each screen, 0 for none, and the time its
    // configuration was read: enough to tell Xwayland.
    xcb_randr_output_t outputs[max_screens];
    xcb_timestamp_t config_times[max_screens];
};

bool randr_version_at_least(const xcb_randr_query_version_reply_t& version, unsigned major,
                            unsigned minor)
{
    return version.major_version > major ||
           (version.major_version == major && version.minor_version >= minor);
}

// The CRTC and output lists of a resources reply, checked against its
// length. Both kinds of resources reply share this layout.
struct ResourceLists {
    const xcb_randr_crtc_t* crtcs;
    int crtc_count;
    xcb_randr_output_t first_output;
    xcb_timestamp_t config_time;
};

template <typename Reply>
bool read_resource_lists(const Reply& reply, ResourceLists& lists)
{
    static_assert(sizeof(Reply) == 32);
    const std::size_t available = std::size_t{reply.length} * 4;
    if (4 * (std::size_t{reply.num_crtcs} + reply.num_outputs) > available)
        return false;
    const auto* crtcs = reinterpret_cast<const xcb_randr_crtc_t*>(&reply + 1);
    lists = {crtcs, reply.num_crtcs, reply.num_outputs ? crtcs[reply.num_crtcs] : 0,
             reply.config_timestamp};
    return true;
}

// Resources of every screen: the current ones on RandR 1.3 and later (the
// full request would make the server probe every output).
template <typename Reply, typename Cookie, Cookie (*request)(xcb_connection_t*, xcb_window_t)>
struct ResourcesRequest {
    static void send(xcb_connection_t* connection, const Screen& screen, Cookie* cookies)
    {
        for (int i = 0; i < screen.count; ++i)
            cookies[i] = request(connection, screen.roots[i]);
    }
    static bool receive(xcb_connection_t* connection, const Screen& screen, const Cookie* cookies,
                        Owned<Reply>* replies, ResourceLists* lists)
    {
        for (int i = 0; i < screen.count; ++i) {
            Owned<xcb_generic_error_t> error;
            replies[i] = wait_for_reply<Reply>(connection, cookies[i].sequence, &error);
            if (!replies[i]) {
                if (!connection_failed(connection))
                    set_failure("the X server did not list the CRTCs of screen %d (X error %u)",
                                screen.first_number + i, error_code(error));
                return false;
            }
            if (!read_resource_lists(*replies[i], lists[i])) {
                set_malformed_failure();
                return false;
            }
        }
        return true;
    }
};
using CurrentResources = ResourcesRequest<xcb_randr_get_screen_resources_current_reply_t,
                                          xcb_randr_get_screen_resources_current_cookie_t,
                                          xcb_randr_get_screen_resources_current>;
using AllResources =
    ResourcesRequest<xcb_randr_get_screen_resources_reply_t, xcb_randr_get_screen_resources_cookie_t,
                     xcb_randr_get_screen_resources>;

// Collects every screen's CRTCs; false, with the reason, when RandR is
// missing or too old, or the server does not list them.
bool list_crtcs(xcb_connection_t* connection, const Screen& screen, Crtcs& crtcs)
{
    // Once the request sent after the RandR query is answered, libxcb has
    // the extension's answer and gives it without a wait of its own.
    wait_for_reply<xcb_get_input_focus_reply_t>(connection, screen.extension_marker);
    if (connection_failed(connection))
        return false;
    const auto* randr = xcb_get_extension_data(connection, &xcb_randr_id);
    if (!randr || !randr->present) {
        set_no_randr_failure();
        return false;
    }
    const auto version_cookie = xcb_randr_query_version(connection, 1, 3);
    xcb_randr_get_screen_resources_current_cookie_t current[max_screens];
    CurrentResources::send(connection, screen, current);
    const auto version =
        wait_for_reply<xcb_randr_query_version_reply_t>(connection, version_cookie.sequence);
    if (connection_failed(connection))
        return false;
    if (!version || !randr_version_at_least(*version, 1, 2)) {
        set_no_randr_failure();
        return false;
    }

    ResourceLists lists[max_screens];
    Owned<xcb_randr_get_screen_resources_current_reply_t> current_replies[max_screens];
    Owned<xcb_randr_get_screen_resources_reply_t> all_replies[max_screens];
    if (randr_version_at_least(*version, 1, 3)) {
        if (!CurrentResources::receive(connection, screen, current, current_replies, lists))
            return false;
    } else {
        // RandR 1.2 has only the request that probes.
        for (int i = 0; i < screen.count; ++i)
            xcb_discard_reply(connection, current[i].sequence);
        xcb_randr_get_screen_resources_cookie_t all[max_screens];
        AllResources::send(connection, screen, all);
        if (!AllResources::receive(connection, screen, all, all_replies, lists))
            return false;
    }

    int total = 0;
    for (int i = 0; i < screen.count; ++i)
        total += lists[i].crtc_count;
    crtcs.ids = allocate<xcb_randr_crtc_t>(total);
    crtcs.screens = allocate<int>(total);
    crtcs.sizes = allocate<std::uint16_t>(total);
    if (!crtcs.ids || !crtcs.screens || !crtcs.sizes) {
        set_failure("out of memory");
        return false;
    }
    for (int i = 0; i < screen.count; ++i) {
        for (int k = 0; k < lists[i].crtc_count; ++k) {
            crtcs.ids.get()[crtcs.count] = lists[i].crtcs[k];
            crtcs.screens.get()[crtcs.count++] = screen.first_number + i;
        }
        crtcs.outputs[i] = lists[i].first_output;
        crtcs.config_times[i] = lists[i].config_time;
    }
    return true;
}

// Xwayland's outputs are named XWAYLAND0, XWAYLAND1, ...
bool is_xwayland_output(const xcb_randr_get_output_info_reply_t& info)
{
    const std::size_t available = 32 + std::size_t{info.length} * 4;
    if (available < sizeof info)
        return false;
    const std::size_t name_at =
        sizeof info + 4 * (std::size_t{info.num_crtcs} + info.num_modes + info.num_clones);
    if (name_at + info.name_len > available || info.name_len < 8)
        return false;
    return std::memcmp(reinterpret_cast<const char*>(&info) + name_at, "XWAYLAND", 8) == 0;
}

// Asks every CRTC's gamma size, and in the same round trip one output of
// each screen, which tells Xwayland: there the ramp would be accepted,
// read back as set and never reach the screen.
bool read_gamma_sizes(xcb_connection_t* connection, const Screen& screen, Crtcs& crtcs)
{
    auto cookies = allocate<xcb_randr_get_crtc_gamma_size_cookie_t>(crtcs.count);
    if (!cookies) {
        set_failure("out of memory");
        return false;
    }
    for (int i = 0; i < crtcs.count; ++i)
        cookies.get()[i] = xcb_randr_get_crtc_gamma_size(connection, crtcs.ids.get()[i]);
    xcb_randr_get_output_info_cookie_t outputs[max_screens];
    for (int i = 0; i < screen.count; ++i)
        if (crtcs.outputs[i])
            outputs[i] = xcb_randr_get_output_info(connection, crtcs.outputs[i], crtcs.config_times[i]);

    for (int i = 0; i < crtcs.count; ++i) {
        Owned<xcb_generic_error_t> error;
        const auto reply = wait_for_reply<xcb_randr_get_crtc_gamma_size_reply_t>(
            connection, cookies.get()[i].sequence, &error);
        if (reply) {
            crtcs.sizes.get()[i] = reply->size;
        } else {
            if (!connection_failed(connection))
                set_failure("the X server gave no gamma size for CRTC 0x%x (X error %u)",
                            crtcs.ids.get()[i], error_code(error));
            return false;
        }
    }
    bool xwayland = false;
    for (int i = 0; i < screen.count; ++i) {
        if (!crtcs.outputs[i])
            continue;
        const auto info =
            wait_for_reply<xcb_randr_get_output_info_reply_t>(connection, outputs[i].sequence);
        xwayland = xwayland || (info && is_xwayland_output(*info));
    }
    if (connection_failed(connection))
        return false;
    if (xwayland) {
        set_failure("the X display \"%s\" is Xwayland, where the Wayland compositor owns gamma: "
                    "use its night-light or colour settings", shown_display);
        return false;
    }
    return true;
}

// Every screen needs a CRTC with a ramp, or it cannot be reset.
bool every_screen_has_a_ramp(const Screen& screen, const Crtcs& crtcs)
{
    for (int number = screen.first_number; number < screen.first_number + screen.count; ++number) {
        bool found = false;
        for (int i = 0; i < crtcs.count && !found; ++i)
            found = crtcs.screens.get()[i] == number && crtcs.sizes.get()[i] > 0;
        if (!found) {
            if (screen.count == 1)
                set_failure("the X display \"%s\" has no CRTC with a gamma ramp", shown_display);
            else
                set_failure("screen %d of the X display \"%s\" has no CRTC with a gamma ramp",
                            number, shown_display);
            return false;
        }
    }
    return true;
}

// ---- The ramps

// The identity fitted to each ramp size in use, three channels back to
// back; the 256-entry table is the GammaRamp itself.
struct FittedRamps {
    int count = 0;
    Owned<std::uint16_t> sizes;
    Owned<std::uint16_t*> tables;
    ~FittedRamps()
    {
        for (int i = 0; i < count; ++i)
            std::free(tables.get()[i]);
    }
};

const std::uint16_t* fitted_ramp(FittedRamps& fitted, const GammaRamp& ramp, std::uint16_t size)
{
    if (size == 256)
        return ramp.red;
    for (int i = 0; i < fitted.count; ++i)
        if (fitted.sizes.get()[i] == size)
            return fitted.tables.get()[i];
    auto* table = static_cast<std::uint16_t*>(std::malloc(3 * sizeof(std::uint16_t) * size));
    if (!table)
        return nullptr;
    resample_channel(ramp.red, table, size);
    resample_channel(ramp.green, table + size, size);
    resample_channel(ramp.blue, table + 2 * size, size);
    fitted.sizes.get()[fitted.count] = size;
    fitted.tables.get()[fitted.count++] = table;
    return table;
}

// SetCrtcGamma with the three channels back to back, as the server reads
// them. libxcb's own encoder pads each channel to four bytes, which for an
// odd size would shift green and blue. Sent unchecked: refusals come back
// as errors in the event queue, matched by sequence number.
unsigned send_crtc_gamma(xcb_connection_t* connection, xcb_randr_crtc_t crtc, std::uint16_t size,
                         const std::uint16_t* channels)
{
    xcb_randr_set_crtc_gamma_request_t header{};
    header.crtc = crtc;
    header.size = size;
    const std::size_t data_bytes = 6 * std::size_t{size};
    iovec parts[5];  // libxcb may use the two before those it is handed
    parts[2] = {&header, sizeof header};
    parts[3] = {const_cast<std::uint16_t*>(channels), data_bytes};
    parts[4] = {nullptr, -data_bytes & 3};  // libxcb fills in the padding
    const xcb_protocol_request_t request = {3, &xcb_randr_id, XCB_RANDR_SET_CRTC_GAMMA, 1};
    return xcb_send_request(connection, 0, parts + 2, &request);
}

// Sends the fitted identity to every CRTC with a ramp; gives how many.
int send_ramps(xcb_connection_t* connection, const Crtcs& crtcs, const GammaRamp& ramp, Sent* sent)
{
    FittedRamps fitted;
    fitted.sizes = allocate<std::uint16_t>(crtcs.count);
    fitted.tables = allocate<std::uint16_t*>(crtcs.count);
    if (!fitted.sizes || !fitted.tables) {
        set_failure("out of memory");
        return -1;
    }
    // Past the set-up's limit libxcb would need BIG-REQUESTS, which costs a
    // round trip to ask about; only a huge ramp goes there.
    const std::size_t plain_limit = 4 * std::size_t{xcb_get_setup(connection)->maximum_request_length};
    int count = 0;
    for (int i = 0; i < crtcs.count; ++i) {
        const std::uint16_t size = crtcs.sizes.get()[i];
        if (size == 0)
            continue;
        const std::uint16_t* table = fitted_ramp(fitted, ramp, size);
        if (!table) {
            set_failure("out of memory");
            count = -1;
            break;
        }
        const std::size_t request_bytes = 12 + ((6 * std::size_t{size} + 3) & ~std::size_t{3});
        if (request_bytes > plain_limit &&
            request_bytes > 4 * std::size_t{xcb_get_maximum_request_length(connection)}) {
            set_failure("the gamma ramp of CRTC 0x%x (%u entries) is larger than the X server "
                        "takes in one request", crtcs.ids.get()[i], unsigned{size});
            count = -1;
            break;
        }
        const xcb_randr_crtc_t id = crtcs.ids.get()[i];
        sent[count++] = {id, send_crtc_gamma(connection, id, size, table)};
    }
    return count;
}

// One request answered after all the sets: by then the server has sent
// an error for every set it refused.
bool confirm_ramps(xcb_connection_t* connection, const Sent* sent, int count)
{
    refusals = {sent, count, false};
    const auto synced =
        wait_for_reply<xcb_get_input_focus_reply_t>(connection, xcb_get_input_focus(connection).sequence);
    drop_queued_events(connection);
    const bool refused = refusals.found;
    refusals = {};
    if (refused || connection_failed(connection))
        return false;
    if (!synced) {
        set_malformed_failure();
        return false;
    }
    return true;
}

}  // namespace

Screen* open_screen()
{
    occupy_closed_standard_descriptors();
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) {
        set_no_display_failure(name);
        return nullptr;
    }
    make_shown(name, std::strlen(name), shown_display, sizeof shown_display);

    int screen_number = 0;
    char refusal[256];
    xcb_connection_t* connection = connect_keeping_refusal(screen_number, refusal, sizeof refusal);
    if (const int error = xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        set_connect_failure(error, refusal);
        // Nothing is left to wait for: the clock must not interrupt the
        // failure line being written.
        stop_deadline();
        return nullptr;
    }
    watch_connection(xcb_get_file_descriptor(connection));
    the_screen.connection = connection;
    if (!find_roots(connection, names_screen(name) ? screen_number : -1, the_screen)) {
        close_screen(&the_screen);
        return nullptr;
    }
    // Ask for RandR now, so its answer is on its way while the ramp is
    // built, with a request behind it whose answer says it has come.
    xcb_prefetch_extension_data(connection, &xcb_randr_id);
    the_screen.extension_marker = xcb_get_input_focus(connection).sequence;
    xcb_flush(connection);
    return &the_screen;
}

bool load_ramp_on_every_monitor(Screen* screen, const GammaRamp& ramp)
{
    // Without a connection there is nothing to try; the reason is the one
    // open_screen left.
    if (!screen)
        return false;
    xcb_connection_t* connection = screen->connection;
    Crtcs crtcs;
    if (!list_crtcs(connection, *screen, crtcs) || !read_gamma_sizes(connection, *screen, crtcs) ||
        !every_screen_has_a_ramp(*screen, crtcs))
        return false;
    auto sent = allocate<Sent>(crtcs.count);
    if (!sent) {
        set_failure("out of memory");
        return false;
    }
    const int count = send_ramps(connection, crtcs, ramp, sent.get());
    return count >= 0 && confirm_ramps(connection, sent.get(), count);
}

void close_screen(Screen* screen)
{
    xcb_disconnect(screen->connection);
    screen->connection = nullptr;
    stop_deadline();
}

const char* display_failure_reason()
{
    return failure_text;
}
