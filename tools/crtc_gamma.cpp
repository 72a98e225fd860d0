// A helper of the demo and the tests, installed nowhere: reads and skews
// the gamma ramps of every CRTC of one screen of an X display (the one
// DISPLAY names, or 0) through RandR, independently of gamma-reset.
//
//   crtc-gamma skew    load a different non-identity curve into each CRTC
//   crtc-gamma near    load entries k * 256 (scaled to the size) into each
//                      CRTC: within one 8-bit step of the identity
//   crtc-gamma scurve  load an S-curve that keeps black and white
//   crtc-gamma skew-off  skew only the CRTCs that drive no output
//   crtc-gamma check   exit 0 only if every CRTC holds the exact identity
//   crtc-gamma show    a few entries per channel of each CRTC
//   crtc-gamma dump    every entry of every CRTC, one CRTC a line

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace {

struct Crtc {
    xcb_randr_crtc_t id;
    std::uint16_t size;
    bool drives_output;
};

enum class Curve { skew, near, scurve };

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "crtc-gamma: %s\n", what);
    std::exit(2);
}

// The CRTCs of the screen that DISPLAY names (screen 0 when it names none).
std::vector<Crtc> crtcs_with_gamma(xcb_connection_t* connection, int screen_number)
{
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen_number && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        fail("no such screen");
    const xcb_window_t root = screens.data->root;
    free(xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 3), nullptr));
    auto* resources = xcb_randr_get_screen_resources_current_reply(
        connection, xcb_randr_get_screen_resources_current(connection, root), nullptr);
    if (!resources)
        fail("no RandR screen resources");
    const auto* ids = xcb_randr_get_screen_resources_current_crtcs(resources);
    std::vector<Crtc> crtcs;
    for (int i = 0; i < xcb_randr_get_screen_resources_current_crtcs_length(resources); ++i) {
        auto* reply = xcb_randr_get_crtc_gamma_size_reply(
            connection, xcb_randr_get_crtc_gamma_size(connection, ids[i]), nullptr);
        auto* info = xcb_randr_get_crtc_info_reply(
            connection, xcb_randr_get_crtc_info(connection, ids[i], resources->config_timestamp), nullptr);
        if (reply && reply->size)
            crtcs.push_back({ids[i], reply->size, info && info->num_outputs > 0});
        free(info);
        free(reply);
    }
    free(resources);
    if (crtcs.empty())
        fail("no CRTC has a gamma ramp");
    return crtcs;
}

// The exact identity for a ramp of `size` entries.
std::uint16_t identity_entry(std::size_t k, std::size_t size)
{
    if (size == 1)
        return 65535;
    return static_cast<std::uint16_t>((k * 65535 + (size - 1) / 2) / (size - 1));
}

void load(xcb_connection_t* connection, const std::vector<Crtc>& crtcs, Curve curve, bool only_off)
{
    for (std::size_t c = 0; c < crtcs.size(); ++c) {
        if (only_off && crtcs[c].drives_output)
            continue;
        const std::size_t size = crtcs[c].size;
        std::vector<std::uint16_t> channels(3 * size);
        for (int channel = 0; channel < 3; ++channel) {
            // Each CRTC and channel gets its own exponent and a dimmed top.
            const double exponent = 1.6 + 0.25 * static_cast<double>(c) + 0.2 * channel;
            for (std::size_t k = 0; k < size; ++k) {
                const double x = size == 1 ? 1.0 : double(k) / double(size - 1);
                const std::uint16_t level = identity_entry(k, size);
                channels[channel * size + k] =
                    curve == Curve::near     ? static_cast<std::uint16_t>(level - level / 257)
                    : curve == Curve::scurve ? static_cast<std::uint16_t>((3 * x * x - 2 * x * x * x) * 65535)
                                             : static_cast<std::uint16_t>(std::pow(x, exponent) * (50000 - 4000 * channel));
            }
        }
        auto* error = xcb_request_check(
            connection, xcb_randr_set_crtc_gamma_checked(connection, crtcs[c].id, crtcs[c].size,
                                                         &channels[0], &channels[size],
                                                         &channels[2 * size]));
        if (error)
            fail("the X server refused a skewed ramp");
    }
}

void dump(xcb_connection_t* connection, const std::vector<Crtc>& crtcs)
{
    for (const Crtc& crtc : crtcs) {
        auto* reply = xcb_randr_get_crtc_gamma_reply(
            connection, xcb_randr_get_crtc_gamma(connection, crtc.id), nullptr);
        if (!reply)
            fail("cannot read a CRTC's gamma ramp");
        std::printf("0x%x", crtc.id);
        for (const auto* channel : {xcb_randr_get_crtc_gamma_red(reply), xcb_randr_get_crtc_gamma_green(reply),
                                    xcb_randr_get_crtc_gamma_blue(reply)})
            for (std::size_t k = 0; k < crtc.size; ++k)
                std::printf(" %u", channel[k]);
        std::printf("\n");
        free(reply);
    }
}

// Prints each CRTC's state; returns how many do not hold the identity.
int check_or_show(xcb_connection_t* connection, const std::vector<Crtc>& crtcs, bool show)
{
    int skewed = 0;
    for (const Crtc& crtc : crtcs) {
        auto* reply = xcb_randr_get_crtc_gamma_reply(
            connection, xcb_randr_get_crtc_gamma(connection, crtc.id), nullptr);
        if (!reply)
            fail("cannot read a CRTC's gamma ramp");
        const std::uint16_t* channels[] = {xcb_randr_get_crtc_gamma_red(reply),
                                           xcb_randr_get_crtc_gamma_green(reply),
                                           xcb_randr_get_crtc_gamma_blue(reply)};
        long mismatch = -1;
        for (std::size_t k = 0; k < crtc.size && mismatch < 0; ++k) {
            for (const auto* channel : channels)
                if (channel[k] != identity_entry(k, crtc.size))
                    mismatch = static_cast<long>(k);
        }
        std::printf("CRTC 0x%x, %u entries: %s", crtc.id, crtc.size,
                    mismatch < 0 ? "exact identity" : "not the identity");
        if (mismatch >= 0)
            std::printf(" (entry %ld is %u %u %u)", mismatch, channels[0][mismatch],
                        channels[1][mismatch], channels[2][mismatch]);
        std::printf("\n");
        if (show) {
            const char* names[] = {"red", "green", "blue"};
            for (int c = 0; c < 3; ++c) {
                std::printf("  %-5s", names[c]);
                for (const double at : {0.0, 0.25, 0.5, 0.75, 1.0})
                    std::printf(" %5u", channels[c][static_cast<std::size_t>(at * (crtc.size - 1))]);
                std::printf("\n");
            }
        }
        skewed += mismatch >= 0;
        free(reply);
    }
    return skewed;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* command = argc == 2 ? argv[1] : "";
    const bool loads = !std::strcmp(command, "skew") || !std::strcmp(command, "near") ||
                       !std::strcmp(command, "scurve") || !std::strcmp(command, "skew-off");
    const bool known = loads || !std::strcmp(command, "check") || !std::strcmp(command, "show") ||
                       !std::strcmp(command, "dump");
    if (!known)
        fail("usage: crtc-gamma skew|near|scurve|skew-off|check|show|dump");
    int screen_number = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(connection))
        fail("cannot open the X display");
    const auto crtcs = crtcs_with_gamma(connection, screen_number);
    int status = 0;
    if (loads)
        load(connection, crtcs,
             !std::strcmp(command, "near")     ? Curve::near
             : !std::strcmp(command, "scurve") ? Curve::scurve
                                               : Curve::skew,
             !std::strcmp(command, "skew-off"));
    else if (!std::strcmp(command, "dump"))
        dump(connection, crtcs);
    else
        status = check_or_show(connection, crtcs, !std::strcmp(command, "show")) ? 1 : 0;
    xcb_disconnect(connection);
    return status;
}
