#pragma once

// The logarithm and the exponential that judging a gamma curve needs, to
// the precision it needs (better than 1e-9 relative), without the C
// library's math: on Linux that would load libm, one more shared library at
// every start, which costs a run more than all its own arithmetic.

// The natural logarithm of `x`, as the C library's gives it: -infinity for
// 0, infinity for infinity, NaN for NaN and for x < 0.
double natural_log(double x);

// e to the power `y`, for y <= 0 (what a curve x^e with 0 <= x <= 1 needs).
double natural_exp(double y);

// `value` rounded to the nearest whole number, 0 for what is not above 0;
// for values that fit an int.
unsigned rounded(double value);
