/*
 * Checks Tcone's measures against the exact lines the window prints, and also checks its default
 * state, its setters and its handling of zero and negative measures.
 */
#include "ConeClass.h"

#include "Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

QString line(const char* format, double value)
{
    // The empty first argument fills the leading %s, so the text has no line break and equals a
    // single memo line.
    return Format(QString::fromLatin1(format), {QString(), value});
}

TEST(ConeClassTest, DefaultConeGivesTheKnownLines)
{
    const Tcone cone(10.5, 8.6);
    EXPECT_EQ(cone.toString(), QStringLiteral("Height: 10.50\r\nDiameter of Base: 8.60"));
    EXPECT_EQ(line("%sSlant height = %15.5f", cone.slantHeight()),
              QStringLiteral("Slant height =        11.34637"));
    EXPECT_EQ(line("%sVolume = %15.5f", cone.volume()),
              QStringLiteral("Volume =       203.30817"));
    EXPECT_EQ(line("%sSurface area = %15.5f", cone.surfaceArea()),
              QStringLiteral("Surface area =       211.36437"));
}

TEST(ConeClassTest, ConstructorsAndAccessors)
{
    Tcone cone;
    EXPECT_EQ(cone.getHeight(), 0.0);
    EXPECT_EQ(cone.getDiameter(), 0.0);
    EXPECT_EQ(cone.slantHeight(), 0.0);
    cone.setHeight(3);
    cone.setDiameter(8);
    EXPECT_EQ(cone.getHeight(), 3.0);
    EXPECT_EQ(cone.getDiameter(), 8.0);
    // Diameter 8 gives radius 4, and height 3 completes a 3-4-5 triangle, so the slant is exactly
    // 5.
    EXPECT_EQ(cone.slantHeight(), 5.0);

    // Height comes first, then the diameter.
    const Tcone ordered(2, 7);
    EXPECT_EQ(ordered.getHeight(), 2.0);
    EXPECT_EQ(ordered.getDiameter(), 7.0);
}

TEST(ConeClassTest, ZeroAndNegativeDiameters)
{
    const Tcone flat(-6, 0);
    EXPECT_EQ(flat.slantHeight(), 6.0);
    EXPECT_EQ(flat.surfaceArea(), 0.0);
    // Radius 0 makes the base zero even with height -6; the product may carry a negative sign,
    // which fabs drops.
    EXPECT_EQ(std::fabs(flat.volume()), 0.0);

    const Tcone positive(4, 6);
    const Tcone negative(4, -6);
    EXPECT_EQ(negative.slantHeight(), positive.slantHeight());
    EXPECT_EQ(negative.volume(), positive.volume());
    // (r * pi) * (s + r) with r = -3 and s = 5.
    EXPECT_DOUBLE_EQ(negative.surfaceArea(), -3 * std::numbers::pi * 2);
    // Radius 3 and height 4 give slant 5, so 3π times (5 + 3).
    EXPECT_DOUBLE_EQ(positive.surfaceArea(), 3 * std::numbers::pi * 8);
}

} // namespace
