// The display layer on X11: the screen is a connection to the X server named
// by DISPLAY, and a gamma ramp goes to every CRTC of its default screen
// through RandR.

#include "display.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include "gamma_ramp.h"
#include "ramp_resample.h"

struct Screen {
    xcb_connection_t* connection;
    xcb_window_t root;
};

namespace {

Screen the_screen;
char failure_text[256] = "no X display was opened";

template <typename... Args>
void set_failure(const char* format, Args... args)
{
    std::snprintf(failure_text, sizeof failure_text, format, args...);
}

const char* display_name()
{
    const char* name = std::getenv("DISPLAY");
    return name ? name : "";
}

void set_no_randr_failure()
{
    set_failure("the X display \"%s\" has no RandR 1.2 or later, which setting gamma needs",
                display_name());
}

void set_lost_connection_failure()
{
    set_failure("the connection to the X display \"%s\" was lost", display_name());
}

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

struct CrtcList {
    Owned<void> reply;  // the server's answer, which holds the ids
    const xcb_randr_crtc_t* ids = nullptr;
    int count = 0;
};

// Lists the screen's CRTCs; false when the server's RandR is older than 1.2.
bool list_crtcs(xcb_connection_t* connection, xcb_window_t root, CrtcList& list)
{
    // Sent together: one round trip for the version and the CRTC list. The
    // current resources are read as they are; asking for the full resources
    // would make the server probe every output.
    const auto version_cookie = xcb_randr_query_version(connection, 1, 3);
    const auto current_cookie = xcb_randr_get_screen_resources_current(connection, root);
    const Owned<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(connection, version_cookie, nullptr));
    Owned<xcb_randr_get_screen_resources_current_reply_t> current(
        xcb_randr_get_screen_resources_current_reply(connection, current_cookie, nullptr));
    if (!version || (version->major_version == 1 && version->minor_version < 2))
        return false;

    if (version->major_version > 1 || version->minor_version >= 3) {
        if (current) {
            list.ids = xcb_randr_get_screen_resources_current_crtcs(current.get());
            list.count = xcb_randr_get_screen_resources_current_crtcs_length(current.get());
            list.reply = std::move(current);
        }
        return true;
    }
    // RandR 1.2 has only the request that probes.
    Owned<xcb_randr_get_screen_resources_reply_t> all(xcb_randr_get_screen_resources_reply(
        connection, xcb_randr_get_screen_resources(connection, root), nullptr));
    if (all) {
        list.ids = xcb_randr_get_screen_resources_crtcs(all.get());
        list.count = xcb_randr_get_screen_resources_crtcs_length(all.get());
        list.reply = std::move(all);
    }
    return true;
}

// The gamma ramp size of each CRTC (0 for one without a ramp), asked for
// all at once.
Owned<std::uint16_t> gamma_sizes(xcb_connection_t* connection, const CrtcList& crtcs)
{
    auto cookies = allocate<xcb_randr_get_crtc_gamma_size_cookie_t>(crtcs.count);
    auto sizes = allocate<std::uint16_t>(crtcs.count);
    if (!cookies || !sizes)
        return nullptr;
    for (int i = 0; i < crtcs.count; ++i)
        cookies.get()[i] = xcb_randr_get_crtc_gamma_size(connection, crtcs.ids[i]);
    for (int i = 0; i < crtcs.count; ++i) {
        const Owned<xcb_randr_get_crtc_gamma_size_reply_t> reply(
            xcb_randr_get_crtc_gamma_size_reply(connection, cookies.get()[i], nullptr));
        sizes.get()[i] = reply ? reply->size : 0;
    }
    return sizes;
}

}  // namespace

Screen* open_screen()
{
    occupy_closed_standard_descriptors();
    int screen_number = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
    if (const int error = xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        const char* name = display_name();
        if (!*name)
            set_failure("cannot open an X display: DISPLAY is not set");
        else if (error == XCB_CONN_CLOSED_INVALID_SCREEN)
            set_failure("the X display \"%s\" has no such screen", name);
        else
            set_failure("cannot open the X display \"%s\"", name);
        return nullptr;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen_number && screens.rem; ++i)
        xcb_screen_next(&screens);
    // Ask for RandR now, so its answer is on its way while the ramp is built.
    xcb_prefetch_extension_data(connection, &xcb_randr_id);
    the_screen = {connection, screens.data->root};
    return &the_screen;
}

bool load_ramp_on_every_monitor(Screen* screen, const GammaRamp& ramp)
{
    // Without a connection there is nothing to try; the reason is the one
    // open_screen left.
    if (!screen)
        return false;
    xcb_connection_t* connection = screen->connection;

    const auto* randr = xcb_get_extension_data(connection, &xcb_randr_id);
    if (!randr || !randr->present) {
        set_no_randr_failure();
        return false;
    }
    CrtcList crtcs;
    if (!list_crtcs(connection, screen->root, crtcs)) {
        if (xcb_connection_has_error(connection))
            set_lost_connection_failure();
        else
            set_no_randr_failure();
        return false;
    }
    const Owned<std::uint16_t> sizes = gamma_sizes(connection, crtcs);
    auto sets = allocate<xcb_void_cookie_t>(crtcs.count);
    if (!sizes || !sets) {
        set_failure("out of memory");
        return false;
    }

    // Every set is sent before any answer is awaited; the checks then cost
    // one round trip in all.
    Owned<std::uint16_t> resampled;
    std::size_t resampled_size = 0;
    int sent = 0;
    for (int i = 0; i < crtcs.count; ++i) {
        const std::uint16_t size = sizes.get()[i];
        if (size == 0)
            continue;
        const std::uint16_t* red = ramp.red;
        const std::uint16_t* green = ramp.green;
        const std::uint16_t* blue = ramp.blue;
        if (size != 256) {
            // CRTCs of one size share the fitted ramp: XCB has copied or
            // written the data when a call returns, so the buffer is
            // refilled only when the size changes.
            if (size != resampled_size) {
                resampled = allocate<std::uint16_t>(3 * std::size_t{size});
                if (!resampled) {
                    set_failure("out of memory");
                    return false;
                }
                resample_channel(ramp.red, resampled.get(), size);
                resample_channel(ramp.green, resampled.get() + size, size);
                resample_channel(ramp.blue, resampled.get() + 2 * size, size);
                resampled_size = size;
            }
            red = resampled.get(), green = red + size, blue = red + 2 * size;
        }
        sets.get()[i] = xcb_randr_set_crtc_gamma_checked(connection, crtcs.ids[i], size, red, green, blue);
        ++sent;
    }

    bool refused = false;
    for (int i = 0; i < crtcs.count; ++i) {
        if (sizes.get()[i] == 0)
            continue;
        if (const Owned<xcb_generic_error_t> error{xcb_request_check(connection, sets.get()[i])}) {
            if (!refused)
                set_failure("the X server refused the gamma ramp for CRTC 0x%x (X error %u)",
                            crtcs.ids[i], unsigned{error->error_code});
            refused = true;
        }
    }
    if (xcb_connection_has_error(connection)) {
        set_lost_connection_failure();
        return false;
    }
    if (refused)
        return false;
    if (sent == 0) {
        set_failure("the X display \"%s\" has no CRTC with a gamma ramp", display_name());
        return false;
    }
    return true;
}

void close_screen(Screen* screen)
{
    xcb_disconnect(screen->connection);
    screen->connection = nullptr;
}

const char* display_failure_reason()
{
    return failure_text;
}
