/*
 * Implements TQuadratic's root tests and text. Every query recomputes the discriminant from the
 * three stored coefficients, so the object holds no other state and each query can raise the same
 * overflow error. hasRealRoots and hasRationalRoots read only the discriminant's sign and whether
 * it is a perfect square, and calculateRoots puts it into the quadratic formula.
 */
#include "QuadraticClass.h"

#include "Exceptions.h"
#include "FloatMath.h"
#include "Format.h"
#include "SysUtils.h"

TQuadratic::TQuadratic(std::int32_t a, std::int32_t b, std::int32_t c) : a(a), b(b), c(c) {}

std::int32_t TQuadratic::discriminant() const
{
    // Large coefficients would wrap around in 32 bits and give a wrong answer, so they fail.
    std::int32_t bSquared = 0;
    std::int32_t fourA = 0;
    std::int32_t fourAC = 0;
    std::int32_t result = 0;
    // Each product and the subtraction are checked on their own; b = 50000 fails at b*b, since
    // 2.5e9 is above 2147483647, and a = -600000000 fails at 4*a.
    if (__builtin_mul_overflow(b, b, &bSquared) || __builtin_mul_overflow(4, a, &fourA)
        || __builtin_mul_overflow(fourA, c, &fourAC)
        || __builtin_sub_overflow(bSquared, fourAC, &result))
        throw EIntOverflow(QStringLiteral("Arithmetic overflow"));
    return result;
}

bool TQuadratic::hasRealRoots() const
{
    return discriminant() >= 0;
}

bool TQuadratic::hasRationalRoots() const
{
    const std::int32_t d = discriminant();
    // The square root is truncated and squared back in 64 bits: 225 gives 15 and 15*15 = 225,
    // which is rational, while 241 also gives 15 and 225 ≠ 241.
    const std::int64_t root = Trunc(Sqrt(d));
    return root * root == std::int64_t(d);
}

QString TQuadratic::calculateRoots() const
{
    const double rootD = Sqrt(discriminant());
    // With a = 0 the discriminant is b*b, which is never negative, so it is this check that fails.
    if (a == 0)
        throw EZeroDivide(QStringLiteral("Floating point division by zero"));
    // x1 takes +√D: for -4x²-17x-4, D = 225, so x1 = (17+15)/-8 = -4 and x2 = (17-15)/-8 = -0.25;
    // with a negative a, x1 is the smaller root.
    const double x1 = (-double(b) + rootD) / (2.0 * a);
    const double x2 = (-double(b) - rootD) / (2.0 * a);
    return QStringLiteral("x1 = ") + Format(QStringLiteral("%f"), {x1}) + QStringLiteral(" : ")
        + QStringLiteral("x2 = ") + Format(QStringLiteral("%f"), {x2});
}

QString TQuadratic::tostring() const
{
    // a is always written, even when it is 1 or 0, while a zero b or c term is left out, so 0, 0,
    // 0 gives "0x²= 0"; minus signs come from IntToStr.
    QString text = IntToStr(a) + QStringLiteral("x\u00B2");
    if (b > 0)
        text += QStringLiteral("+") + IntToStr(b) + QStringLiteral("x");
    else if (b < 0)
        text += IntToStr(b) + QStringLiteral("x");
    if (c > 0)
        text += QStringLiteral("+") + IntToStr(c);
    else if (c < 0)
        text += IntToStr(c);
    return text + QStringLiteral("= 0");
}
