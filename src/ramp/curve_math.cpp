#include "curve_math.h"

namespace {

constexpr double ln2 = 0.69314718055994530942;

}  // namespace

double natural_log(double x)
{
    // What the halving and doubling below would never end on; the
    // compiler's own constants, not the C library's.
    if (!(x > 0))
        return x == 0 ? -__builtin_huge_val() : __builtin_nan("");
    if (x > __DBL_MAX__)
        return x;
    // x = m * 2^k with m in [1, 2), then ln m = 2 atanh(t), t = (m-1)/(m+1)
    // at most 1/3, whose series has shrunk below 1e-12 by its 12th term.
    int k = 0;
    while (x < 1) {
        x *= 2;
        --k;
    }
    while (x >= 2) {
        x /= 2;
        ++k;
    }
    const double t = (x - 1) / (x + 1), t2 = t * t;
    double term = t, sum = 0;
    for (int n = 1; n <= 23; n += 2) {
        sum += term / n;
        term *= t2;
    }
    return 2 * sum + k * ln2;
}

double natural_exp(double y)
{
    // e^y = 2^n * e^r with r in (-ln 2, 0]; Taylor's series of e^r has
    // shrunk below 1e-13 by its 16th term.
    if (y < -700)
        return 0;
    int n = 0;
    while (y <= -ln2) {
        y += ln2;
        --n;
    }
    double term = 1, sum = 1;
    for (int i = 1; i <= 16; ++i) {
        term *= y / i;
        sum += term;
    }
    for (; n < 0; ++n)
        sum /= 2;
    return sum;
}

unsigned rounded(double value)
{
    // Through int, which a 32-bit build converts a double to in one step.
    return value <= 0 ? 0u : static_cast<unsigned>(static_cast<int>(value + 0.5));
}
