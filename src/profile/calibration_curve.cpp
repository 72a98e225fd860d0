/*
 * Resamples a calibration to the ramp's size: each ramp position becomes a fraction of the curve's
 * input, goes through the table or formula, and is rounded to 16 bits. Nothing here checks bounds;
 * that rests on read_profile's checks.
 */
#include "calibration_curve.h"

#include "curve_math.h"

namespace {

unsigned table_entry(const CalibrationCurve& calibration, int channel, std::size_t index)
{
    const std::size_t own = calibration.channels == 1 ? 0 : std::size_t(channel);
    const unsigned char* at = calibration.table + (own * calibration.entries + index) * calibration.entry_bytes;
    // Times 257 spreads a byte over the full 16-bit scale: 255 becomes 65535.
    return calibration.entry_bytes == 1 ? at[0] * 257u : unsigned{at[0]} << 8 | at[1];
}

// An entry of the 16-bit scale.
std::uint16_t entry_of(double value)
{
    // Capped before the cast, as converting a larger double would be undefined.
    return value >= 65535 ? std::uint16_t{65535} : static_cast<std::uint16_t>(rounded(value));
}

}  // namespace

void evaluate_calibration(const CalibrationCurve& calibration, std::uint16_t* channels, std::size_t size)
{
    for (int c = 0; c < 3; ++c) {
        for (std::size_t i = 0; i < size; ++i) {
            // Where entry i falls in the curve's input, 0 to 1; a ramp of
            // one entry holds the end of the curve.
            const std::size_t last = size > 1 ? size - 1 : 1;
            const std::size_t at = size > 1 ? i : 1;
            double value;
            if (calibration.kind == CalibrationKind::table) {
                // In the table's own steps, whole and fraction, exactly.
                const std::size_t steps = calibration.entries - 1;
                // With 256 table entries and a ramp of 1024, i = 100 gives 25500 / 1023: index 24,
                // remainder 948.
                const std::size_t index = at * steps / last, remainder = at * steps % last;
                const double low = table_entry(calibration, c, index);
                // At the last ramp entry the remainder is 0, so index + 1 never reads past the
                // table.
                const double high = remainder ? table_entry(calibration, c, index + 1) : low;
                value = low + (high - low) * static_cast<double>(remainder) / static_cast<double>(last);
            } else {
                const double x = static_cast<double>(at) / static_cast<double>(last);
                // Zero has no logarithm; its power is 0, giving the minimum.
                const double power = x > 0 ? natural_exp(calibration.gamma[c] * natural_log(x)) : 0.0;
                value = 65535.0 * (calibration.minimum[c] +
                                   (calibration.maximum[c] - calibration.minimum[c]) * power);
            }
            channels[std::size_t(c) * size + i] = entry_of(value);
        }
    }
}
