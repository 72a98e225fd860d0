#include "ramp_check.h"

#include <cstring>

#include "colour_temperature.h"
#include "curve_math.h"
#include "text_append.h"

namespace {

// One 8-bit step of the 16-bit scale.
constexpr unsigned one_step = 257;
// How far a curve may stray from the gamma curve fitted to it and still be
// called one: two 8-bit steps, more than xrandr's own rounding.
constexpr double gamma_tolerance = 2.0 * one_step;

unsigned percent(std::uint32_t part, std::uint32_t whole)
{
    return whole ? rounded(static_cast<double>(part) * 100 / whole) : 0;
}

// The gamma xrandr would be given for this channel, in hundredths: xrandr
// loads top * x^(1/gamma) at input x. The exponent is fitted to the
// channel's inner entries by least squares of their logarithms, and the
// channel counts as that curve when no entry strays far from it. Entries
// below a sixteenth of the top are left out of the fit: a driver that
// keeps 8 bits of each entry makes their logarithms wild. 0 when it is no
// gamma curve.
unsigned fitted_gamma(const std::uint16_t* channel, std::size_t size)
{
    const double top = channel[size - 1];
    if (top <= 0 || channel[0] > one_step)
        return 0;
    const double last = static_cast<double>(size - 1);
    double cross = 0, square = 0;
    for (std::size_t k = 1; k + 1 < size; ++k) {
        if (channel[k] < top / 16)
            continue;
        const double log_input = natural_log(static_cast<double>(k) / last);
        cross += log_input * natural_log(channel[k] / top);
        square += log_input * log_input;
    }
    const double exponent = square > 0 ? cross / square : 1.0;
    if (exponent <= 0.05)
        return 0;
    for (std::size_t k = 0; k < size; ++k) {
        const double input = size > 1 ? static_cast<double>(k) / last : 1.0;
        const double curve = input > 0 ? top * natural_exp(exponent * natural_log(input)) : 0;
        const double off = curve - channel[k];
        if (off > gamma_tolerance || off < -gamma_tolerance)
            return 0;
    }
    return rounded(100 / exponent);
}

bool close_to(unsigned a, unsigned b, unsigned within)
{
    return (a > b ? a - b : b - a) <= within;
}

RampShape shape_of(const std::uint16_t* channels, std::size_t size, const RampVerdict& verdict)
{
    bool flat = true, inverted = false;
    for (int c = 0; c < 3; ++c) {
        const std::uint16_t* channel = channels + c * size;
        std::uint16_t low = channel[0], high = channel[0];
        for (std::size_t k = 1; k < size; ++k) {
            low = channel[k] < low ? channel[k] : low;
            high = channel[k] > high ? channel[k] : high;
        }
        flat = flat && high - low <= static_cast<int>(one_step);
        inverted = inverted || channel[0] > channel[size - 1];
    }
    if (flat)
        return RampShape::flat;
    if (inverted)
        return RampShape::inverted;
    const unsigned* gamma = verdict.gamma_hundredths;
    const unsigned* top = verdict.top_percent;
    if (!close_to(top[0], top[1], 1) || !close_to(top[0], top[2], 1))
        return RampShape::tinted;
    if (!gamma[0] || !gamma[1] || !gamma[2])
        return RampShape::other;
    if (!close_to(gamma[0], gamma[1], 2) || !close_to(gamma[0], gamma[2], 2))
        return RampShape::tinted;
    if (!close_to(gamma[0], 100, 2))
        return RampShape::gamma_curve;
    return top[0] < 99 ? RampShape::dimmed : RampShape::other;
}

const char* shape_words(RampShape shape)
{
    switch (shape) {
    case RampShape::flat: return "flat";
    case RampShape::inverted: return "inverted";
    case RampShape::dimmed: return "dimmed";
    case RampShape::tinted: return "tinted";
    case RampShape::gamma_curve: return "a gamma curve";
    case RampShape::other: break;
    }
    return "another curve";
}

}  // namespace

bool holds_ramp(const std::uint16_t* read, const std::uint16_t* sent, std::size_t entries)
{
    for (std::size_t i = 0; i < entries; ++i)
        if ((read[i] > sent[i] ? read[i] - sent[i] : sent[i] - read[i]) > int{one_step})
            return false;
    return true;
}

bool looks_neutral(const RampVerdict& verdict)
{
    return verdict.state != RampState::other;
}

RampVerdict judge_ramp(const std::uint16_t* channels, const std::uint16_t* identity,
                       std::size_t size)
{
    // The common case, a neutral ramp, at the speed of memcmp. Its verdict
    // is kept whole: built in place, it would take a writable copy in the
    // Windows exe.
    static constexpr RampVerdict exact{RampState::identity, RampShape::other, 0, 0, {100, 100, 100},
                                       {100, 100, 100}, 0, true};
    if (!std::memcmp(channels, identity, 3 * sizeof *channels * size))
        return exact;
    RampVerdict verdict{};
    std::size_t largest_at = 0;
    for (int c = 0; c < 3; ++c) {
        const std::uint16_t* channel = channels + c * size;
        const std::uint16_t* wanted = identity + c * size;
        for (std::size_t k = 0; k < size; ++k) {
            const int difference = int{channel[k]} - int{wanted[k]};
            const unsigned distance = static_cast<unsigned>(difference < 0 ? -difference : difference);
            if (distance > verdict.largest_difference) {
                verdict.largest_difference = distance;
                largest_at = k;
            }
        }
        verdict.top_percent[c] = percent(channel[size - 1], 65535);
    }
    verdict.tops_full = true;
    for (int c = 0; c < 3; ++c)
        verdict.tops_full = verdict.tops_full && channels[c * size + size - 1] >= 65535 - one_step;
    verdict.difference_at =
        size > 1 ? percent(static_cast<std::uint32_t>(largest_at), static_cast<std::uint32_t>(size - 1)) : 100;
    verdict.state = verdict.largest_difference == 0        ? RampState::identity
                    : verdict.largest_difference <= one_step ? RampState::near_identity
                                                             : RampState::other;
    if (verdict.state != RampState::other) {
        verdict.gamma_hundredths[0] = verdict.gamma_hundredths[1] = verdict.gamma_hundredths[2] = 100;
        return verdict;
    }
    for (int c = 0; c < 3; ++c)
        verdict.gamma_hundredths[c] = fitted_gamma(channels + c * size, size);
    verdict.shape = shape_of(channels, size, verdict);
    verdict.tint_kelvin = tint_temperature(channels, size);
    return verdict;
}

namespace {

// "a warm tint of about 4500 K, as night-light tools set", or the shape.
void append_shape(const RampVerdict& verdict, char* out, std::size_t room)
{
    if (verdict.tint_kelvin) {
        append_text(out, room, "a warm tint of about ");
        append_number(out, room, verdict.tint_kelvin);
        append_text(out, room, " K, as night-light tools set");
    } else {
        append_text(out, room, shape_words(verdict.shape));
    }
}

// ", xrandr gamma 0.80:0.80:0.80": the numbers only where they would make
// the ramp; the document keeps them always.
void append_gamma(const RampVerdict& verdict, char* out, std::size_t room)
{
    const unsigned* gamma = verdict.gamma_hundredths;
    if (!gamma[0] || !gamma[1] || !gamma[2] || !verdict.tops_full)
        return;
    // The number xrandr --gamma takes; Windows has no xrandr.
#ifdef _WIN32
    append_text(out, room, ", gamma ");
#else
    append_text(out, room, ", xrandr gamma ");
#endif
    for (int c = 0; c < 3; ++c) {
        if (c)
            append_text(out, room, ":");
        append_hundredths(out, room, gamma[c]);
    }
}

}  // namespace

namespace {

// The verdict against the identity, or where `calibration` names one,
// against that.
void describe(const RampVerdict& verdict, const char* calibration, char* out, std::size_t room)
{
    if (room == 0)
        return;
    out[0] = '\0';
    switch (verdict.state) {
    case RampState::identity:
        append_text(out, room, "exact identity");
        return;
    case RampState::near_identity:
        append_text(out, room, "near the identity (off by at most ");
        append_number(out, room, verdict.largest_difference);
        append_text(out, room, ")");
        return;
    case RampState::other:
        break;
    }
    append_text(out, room, "not ");
    append_text(out, room, calibration ? calibration : "the identity");
    // Only how far it is off is measured against a calibration; what the
    // ramp looks like is the ramp's own, as against the identity.
    const bool identity = !calibration;
    append_text(out, room, identity ? ": " : " (off by up to ");
    if (!identity) {
        append_number(out, room, verdict.largest_difference);
        append_text(out, room, " from it, at input ");
        append_number(out, room, verdict.difference_at);
        append_text(out, room, "%); the ramp itself: ");
    }
    append_shape(verdict, out, room);
    if (identity) {
        append_text(out, room, ", off by up to ");
        append_number(out, room, verdict.largest_difference);
        append_text(out, room, " at input ");
        append_number(out, room, verdict.difference_at);
        append_text(out, room, "%");
    }
    append_text(out, room, ", top");
    const char* names[] = {" red ", " green ", " blue "};
    for (int c = 0; c < 3; ++c) {
        append_text(out, room, names[c]);
        append_number(out, room, verdict.top_percent[c]);
        append_text(out, room, "%");
    }
    append_gamma(verdict, out, room);
}

}  // namespace

void describe_verdict(const RampVerdict& verdict, char* out, std::size_t room)
{
    describe(verdict, nullptr, out, room);
}

void describe_verdict_against(const RampVerdict& verdict, const char* calibration, char* out, std::size_t room)
{
    describe(verdict, calibration, out, room);
}

void describe_shape(const RampVerdict& verdict, char* out, std::size_t room)
{
    if (room == 0)
        return;
    out[0] = '\0';
    append_shape(verdict, out, room);
    append_gamma(verdict, out, room);
}
