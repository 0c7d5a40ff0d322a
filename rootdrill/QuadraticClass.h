#pragma once

#include <QString>

#include <cstdint>

// A quadratic equation a*x^2 + b*x + c = 0 with whole-number coefficients: whether its roots
// are real and rational, the roots as text, and the equation as text. Knows nothing of the
// window.
class TQuadratic {
public:
    TQuadratic() = default;
    TQuadratic(std::int32_t a, std::int32_t b, std::int32_t c);

    bool hasRealRoots() const;
    // True when the discriminant is a perfect square; a negative one raises EInvalidOp.
    bool hasRationalRoots() const;
    // "x1 = ... : x2 = ..." with two decimals each; a negative discriminant raises EInvalidOp
    // and a = 0 raises EZeroDivide.
    QString calculateRoots() const;
    // The equation as "1x²-3x+2= 0".
    QString tostring() const;

private:
    // b*b - 4*a*c in 32 bits; a value that does not fit raises EIntOverflow.
    std::int32_t discriminant() const;

    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;
};
