/*
 * Checks TQuadratic on hand-picked equations and at the edges of its domain. Each case gives the
 * coefficients with the expected equation text, whether the roots are real and rational, and the
 * roots as text. Cases without real roots stop after the realness check, since the later calls
 * would raise.
 */
#include "Exceptions.h"
#include "QuadraticClass.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct EquationCase {
    std::int32_t a, b, c;
    bool real;
    bool rational;
    const char* text;  // UTF-8
    const char* roots; // empty when the roots are not real
};

TEST(TQuadratic, TestsRootsAndWritesTheEquation)
{
    // The cases include zero b and c, where only the x² term is written, and 1, 2, 1, a double
    // root with discriminant 0.
    const EquationCase cases[] = {
        {-4, -17, -4, true, true, "-4x²-17x-4= 0", "x1 = -4.00 : x2 = -0.25"},
        {-4, -17, -3, true, false, "-4x²-17x-3= 0", "x1 = -4.07 : x2 = -0.18"},
        {1, -3, 2, true, true, "1x²-3x+2= 0", "x1 = 2.00 : x2 = 1.00"},
        {6, -7, 1, true, true, "6x²-7x+1= 0", "x1 = 1.00 : x2 = 0.17"},
        {-1, 0, 0, true, true, "-1x²= 0", "x1 = 0.00 : x2 = 0.00"},
        {1, 2, 1, true, true, "1x²+2x+1= 0", "x1 = -1.00 : x2 = -1.00"},
        {1, 1, 1, false, false, "1x²+1x+1= 0", ""},
        {4, 17, 4, true, true, "4x²+17x+4= 0", "x1 = -0.25 : x2 = -4.00"},
    };
    for (const auto& c : cases) {
        const TQuadratic q(c.a, c.b, c.c);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(q.tostring(), QString::fromUtf8(c.text));
        EXPECT_EQ(q.hasRealRoots(), c.real);
        if (!c.real)
            continue;
        EXPECT_EQ(q.hasRationalRoots(), c.rational);
        EXPECT_EQ(q.calculateRoots(), QString::fromUtf8(c.roots));
    }
}

TEST(TQuadratic, FailsOutsideItsDomain)
{
    EXPECT_THROW(TQuadratic(1, 1, 1).hasRationalRoots(), EInvalidOp);
    EXPECT_THROW(TQuadratic(1, 1, 1).calculateRoots(), EInvalidOp);
    EXPECT_THROW(TQuadratic(0, 3, 1).calculateRoots(), EZeroDivide);
    EXPECT_THROW(TQuadratic(0, 0, 0).calculateRoots(), EZeroDivide);
    // The default object has all three coefficients zero, which tostring still writes out.
    EXPECT_EQ(TQuadratic().tostring(), QString::fromUtf8("0x²= 0"));
    // A discriminant beyond 32 bits fails instead of wrapping round to a wrong answer.
    EXPECT_THROW(TQuadratic(1, 50000, 1).hasRealRoots(), EIntOverflow);
    EXPECT_THROW(TQuadratic(-600000000, 1, 2).hasRealRoots(), EIntOverflow);
    // 46340² = 2147395600 still fits in 32 bits, so nothing overflows, and the discriminant
    // 2147395596 is not a perfect square.
    EXPECT_TRUE(TQuadratic(1, 46340, 1).hasRationalRoots() == false);
}

} // namespace
