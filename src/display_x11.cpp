// The display layer on X11: the screen's device context is a connection to
// the X server named by DISPLAY, and a gamma ramp goes to every CRTC of its
// default screen through RandR.

#include "display.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include "gamma_ramp.h"
#include "ramp_resample.h"

struct ScreenContext {
    xcb_connection_t* connection;
    xcb_window_t root;
};

namespace {

ScreenContext the_screen;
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

// The CRTCs of the screen, or nothing when the server's RandR is too old.
std::optional<std::vector<xcb_randr_crtc_t>> screen_crtcs(xcb_connection_t* connection, xcb_window_t root)
{
    // Sent together: one round trip for the version and the CRTC list. The
    // current resources are read as they are; asking for the full resources
    // would make the server probe every output.
    const auto version_cookie = xcb_randr_query_version(connection, 1, 3);
    const auto current_cookie = xcb_randr_get_screen_resources_current(connection, root);
    auto* version = xcb_randr_query_version_reply(connection, version_cookie, nullptr);
    const bool has_current = version && (version->major_version > 1 || version->minor_version >= 3);
    const bool has_crtcs = version && (version->major_version > 1 || version->minor_version >= 2);
    std::free(version);

    std::vector<xcb_randr_crtc_t> crtcs;
    auto* current = xcb_randr_get_screen_resources_current_reply(connection, current_cookie, nullptr);
    if (current && has_current) {
        const auto* first = xcb_randr_get_screen_resources_current_crtcs(current);
        crtcs.assign(first, first + xcb_randr_get_screen_resources_current_crtcs_length(current));
    } else if (has_crtcs) {
        // A RandR 1.2 server has only the probing request.
        const auto cookie = xcb_randr_get_screen_resources(connection, root);
        if (auto* all = xcb_randr_get_screen_resources_reply(connection, cookie, nullptr)) {
            const auto* first = xcb_randr_get_screen_resources_crtcs(all);
            crtcs.assign(first, first + xcb_randr_get_screen_resources_crtcs_length(all));
            std::free(all);
        }
    }
    std::free(current);
    if (!has_crtcs)
        return std::nullopt;
    return crtcs;
}

std::vector<std::uint16_t> gamma_sizes(xcb_connection_t* connection,
                                       const std::vector<xcb_randr_crtc_t>& crtcs)
{
    std::vector<xcb_randr_get_crtc_gamma_size_cookie_t> cookies;
    cookies.reserve(crtcs.size());
    for (const auto crtc : crtcs)
        cookies.push_back(xcb_randr_get_crtc_gamma_size(connection, crtc));

    std::vector<std::uint16_t> sizes;
    sizes.reserve(crtcs.size());
    for (const auto cookie : cookies) {
        auto* reply = xcb_randr_get_crtc_gamma_size_reply(connection, cookie, nullptr);
        sizes.push_back(reply ? reply->size : 0);
        std::free(reply);
    }
    return sizes;
}

}  // namespace

HDC GetDC(HWND)
{
    occupy_closed_standard_descriptors();
    int screen_number = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        if (const char* name = display_name(); *name)
            set_failure("cannot open the X display \"%s\"", name);
        else
            set_failure("cannot open an X display: DISPLAY is not set");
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

BOOL SetDeviceGammaRamp(HDC dc, void* ramp_address)
{
    if (!dc)
        return false;
    xcb_connection_t* connection = dc->connection;
    const auto& ramp = *static_cast<const GammaRamp*>(ramp_address);

    const auto* randr = xcb_get_extension_data(connection, &xcb_randr_id);
    if (!randr || !randr->present) {
        set_no_randr_failure();
        return false;
    }
    const auto listed = screen_crtcs(connection, dc->root);
    if (!listed) {
        set_no_randr_failure();
        return false;
    }
    const auto& crtcs = *listed;
    const auto sizes = gamma_sizes(connection, crtcs);

    // Every set is sent before any answer is awaited; the checks then cost
    // one round trip in all.
    std::vector<xcb_void_cookie_t> sets;
    std::vector<xcb_randr_crtc_t> set_crtcs;
    std::vector<std::uint16_t> resampled;
    for (std::size_t i = 0; i < crtcs.size(); ++i) {
        const std::uint16_t size = sizes[i];
        if (size == 0)
            continue;
        if (size == 256) {
            sets.push_back(xcb_randr_set_crtc_gamma_checked(connection, crtcs[i], size, ramp.red,
                                                            ramp.green, ramp.blue));
        } else {
            resampled.resize(3 * std::size_t{size});
            std::uint16_t* red = resampled.data();
            resample_channel(ramp.red, red, size);
            resample_channel(ramp.green, red + size, size);
            resample_channel(ramp.blue, red + 2 * size, size);
            // XCB copies or writes the data before returning, so the buffer
            // can be reused for the next CRTC.
            sets.push_back(xcb_randr_set_crtc_gamma_checked(connection, crtcs[i], size, red,
                                                            red + size, red + 2 * size));
        }
        set_crtcs.push_back(crtcs[i]);
    }

    bool refused = false;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        if (xcb_generic_error_t* error = xcb_request_check(connection, sets[i])) {
            if (!refused)
                set_failure("the X server refused the gamma ramp for CRTC 0x%x (X error %u)",
                            set_crtcs[i], error->error_code);
            refused = true;
            std::free(error);
        }
    }
    if (xcb_connection_has_error(connection)) {
        set_failure("the connection to the X display \"%s\" was lost", display_name());
        return false;
    }
    if (refused)
        return false;
    if (sets.empty()) {
        set_failure("the X display \"%s\" has no CRTC with a gamma ramp", display_name());
        return false;
    }
    return true;
}

int ReleaseDC(HWND, HDC dc)
{
    if (!dc)
        return 0;
    xcb_disconnect(dc->connection);
    dc->connection = nullptr;
    return 1;
}

const char* display_failure_reason()
{
    return failure_text;
}
