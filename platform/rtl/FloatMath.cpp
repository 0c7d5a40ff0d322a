/*
 * Wraps the C math functions so that invalid input raises EInvalidOp and division by zero raises
 * EZeroDivide.
 */
#include "FloatMath.h"

#include "Exceptions.h"

#include <cmath>

namespace {

[[noreturn]] void invalidOperation()
{
    throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
}

} // namespace

double Sqrt(double value)
{
    if (std::isnan(value) || value < 0)
        invalidOperation();
    return std::sqrt(value);
}

double Divide(double numerator, double denominator)
{
    if (denominator == 0) {
        // 0/0 and NaN/0 are invalid operations, not divisions by zero.
        if (numerator == 0 || std::isnan(numerator))
            invalidOperation();
        throw EZeroDivide(QStringLiteral("Floating point division by zero"));
    }
    return numerator / denominator;
}

std::int64_t Trunc(double value)
{
    // The range runs from -2^63, included, up to 2^63, excluded; NaN fails the test.
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        invalidOperation();
    return std::int64_t(value);
}

std::int64_t Round(double value)
{
    return Trunc(std::nearbyint(value));
}
