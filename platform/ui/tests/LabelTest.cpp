/*
 * Tests makeDesignLabel. A caption that fits keeps the design rectangle. One that does not fit
 * widens the label to its size hint, keeping the height. A left-aligned label keeps its left edge,
 * and a centred one keeps its centre to within a pixel.
 */
#include "Label.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(DesignLabelTest, KeepsDesignSizeOrGrowsToShowTheWholeCaption)
{
    QWidget form;
    QLabel* roomy = makeDesignLabel(&form, QStringLiteral("roomy"), 10, 20, 300, 17,
                                    QStringLiteral("Name"));
    EXPECT_EQ(roomy->geometry(), QRect(10, 20, 300, 17));

    const QString caption = QStringLiteral("List of potential guests");
    QLabel* left = makeDesignLabel(&form, QStringLiteral("left"), 100, 20, 20, 17, caption);
    const int needed = left->sizeHint().width();
    ASSERT_GT(needed, 20);
    EXPECT_EQ(left->geometry(), QRect(100, 20, needed, 17));

    QLabel* centred = makeDesignLabel(&form, QStringLiteral("centred"), 100, 40, 20, 17, caption,
                                      Qt::AlignHCenter | Qt::AlignTop);
    EXPECT_EQ(centred->width(), needed);
    EXPECT_NEAR(centred->geometry().center().x(), QRect(100, 40, 20, 17).center().x(), 1);
}

} // namespace
