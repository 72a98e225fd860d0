#include "curve_math.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Held against the C library's own, across the range a curve's entries
// span: inputs from 1/65535 to 1, exponents of gammas from 0.1 to 10.
TEST(CurveMath, LogarithmAndExponentialAgreeWithTheLibrary)
{
    for (const double x : {1.0 / 65535, 0.001, 0.1, 0.3333, 0.5, 0.75, 0.999, 1.0, 1.5, 2.0, 65535.0})
        EXPECT_NEAR(natural_log(x), std::log(x), 1e-9 * (1 + std::fabs(std::log(x)))) << x;
    for (const double y : {0.0, -1e-6, -0.5, -0.6931, -1.0, -5.0, -20.0, -110.9})
        EXPECT_NEAR(natural_exp(y), std::exp(y), 1e-9 * std::exp(y)) << y;
    EXPECT_EQ(natural_exp(-1000), 0);
}

// Where the halving and doubling would never end, it ends at once.
TEST(CurveMath, LogarithmEndsOnEveryInput)
{
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(natural_log(0.0), -infinity);
    EXPECT_EQ(natural_log(-0.0), -infinity);
    EXPECT_EQ(natural_log(infinity), infinity);
    EXPECT_TRUE(std::isnan(natural_log(-1.0)));
    EXPECT_TRUE(std::isnan(natural_log(-infinity)));
    EXPECT_TRUE(std::isnan(natural_log(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_NEAR(natural_log(std::numeric_limits<double>::denorm_min()), std::log(std::numeric_limits<double>::denorm_min()), 1e-6);
}

}  // namespace
