/*
 * Tests TListBox. It checks tab stops measured in dialog units by where ink appears in the drawn
 * rows. It also checks items carrying objects, selection flags in multiple and single selection,
 * and choosing an item through its accessible toggle action.
 */
#include "ListBox.h"

#include "Exceptions.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The first column, from `from` on, where row `row` of the list box has a dark pixel.
int firstInkColumn(const QImage& image, const QRect& rowRect, int from)
{
    // Pixels with a grey level under 128 count as ink; the result is -1 when no column before the
    // row's right edge has any.
    for (int x = from; x < rowRect.right(); ++x) {
        for (int y = rowRect.top(); y <= rowRect.bottom(); ++y) {
            if (qGray(image.pixel(x, y)) < 128)
                return x;
        }
    }
    return -1;
}

TEST(ListBoxTest, TabsAdvanceToStopsInDialogUnits)
{
    TListBox list;
    list.resize(400, 100);
    list.setItemHeight(13);
    list.Items.Add(QStringLiteral("\tX"));
    list.Items.Add(QStringLiteral("WWW\tX"));
    list.show();
    QCoreApplication::processEvents();

    // Each tab width is tested in turn, and tabPixels is the width times the font's horizontal
    // dialog unit; for example, 50 units at a unit of 6 pixels would be 300 pixels.
    for (int tabWidth : {50, 100}) {
        list.setTabWidth(tabWidth);
        EXPECT_NEAR(list.tabPixels(), tabWidth * horizontalDialogUnit(list.font()), 1e-9);
        const QImage image = list.viewport()->grab().toImage();
        const QRect first = list.visualRect(list.model()->index(0, 0));
        const QRect second = list.visualRect(list.model()->index(1, 0));
        EXPECT_EQ(first.height(), 13);
        const int x1 = firstInkColumn(image, first, 0);
        // The search in the second row starts 8 pixels past the advance of "WWW", so the W's own
        // ink is skipped and the first ink found is the X.
        const int afterWww = QFontMetrics(list.font()).horizontalAdvance(QStringLiteral("WWW")) + 8;
        const int x2 = firstInkColumn(image, second, afterWww);
        ASSERT_GT(x1, 0);
        // The X after a leading tab and the X after "WWW" must start in the same column, within 8
        // pixels of the stop.
        EXPECT_EQ(x1, x2) << "tab width " << tabWidth;
        EXPECT_NEAR(x1, list.tabPixels(), 8.0) << "tab width " << tabWidth;
    }
}

TEST(ListBoxTest, ItemsCarryObjectsAndCheckPositions)
{
    TListBox list;
    int first = 1;
    int second = 2;
    // AddObject and Add return the new item's index; a plain Add carries a null object.
    EXPECT_EQ(list.Items.AddObject(QStringLiteral("Ann"), &first), 0);
    EXPECT_EQ(list.Items.Add(QStringLiteral("plain")), 1);
    EXPECT_EQ(list.Items.AddObject(QStringLiteral("Ann"), &second), 2);
    EXPECT_EQ(list.Items.Count(), 3);
    EXPECT_EQ(list.Items.Strings(2), QStringLiteral("Ann"));
    EXPECT_EQ(list.Items.Objects(0), &first);
    EXPECT_EQ(list.Items.Objects(1), nullptr);
    EXPECT_EQ(list.Items.Objects(2), &second);
    // With two items named Ann, IndexOf returns the first.
    EXPECT_EQ(list.Items.IndexOf(QStringLiteral("Ann")), 0);
    EXPECT_THROW(list.Items.Strings(3), EStringListError);
    EXPECT_THROW(list.Items.Objects(-1), EStringListError);
    EXPECT_THROW(list.Selected(3), EStringListError);

    // Deleting item 0 moves the second Ann and its object to index 1.
    list.Items.Delete(0);
    EXPECT_EQ(list.Items.Objects(1), &second);
    list.Items.Clear();
    EXPECT_EQ(list.Items.Count(), 0);
    // Clearing the items leaves no item chosen.
    EXPECT_EQ(list.ItemIndex(), -1);
}

TEST(ListBoxTest, MultipleSelectionKeepsEveryFlag)
{
    TListBox list;
    for (const char* name : {"a", "b", "c", "d"})
        list.Items.Add(QString::fromLatin1(name));
    EXPECT_EQ(list.ItemIndex(), -1);

    list.setMultiSelect(true);
    list.setSelected(1, true);
    list.setSelected(3, true);
    EXPECT_EQ(list.SelCount(), 2);
    EXPECT_FALSE(list.Selected(0));
    EXPECT_TRUE(list.Selected(1));
    EXPECT_TRUE(list.Selected(3));

    // Back in single selection, choosing item 2 leaves it the only selected item.
    list.setMultiSelect(false);
    list.setItemIndex(2);
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_TRUE(list.Selected(2));
    EXPECT_EQ(list.SelCount(), 1);
}

// A screen reader picks an item through its action; the list box's chosen item follows.
TEST(ListBoxTest, ItemPickedThroughAssistiveTechnologyIsTheChosenItem)
{
    TListBox list;
    for (const char* name : {"a", "b", "c", "d"})
        list.Items.Add(QString::fromLatin1(name));
    list.show();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->childCount(), 4);
    // Child 2 is the third item, "c".
    QAccessibleActionInterface* item = face->child(2)->actionInterface();
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // The accessible toggle must select the item and also make it the chosen one.
    item->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(list.Selected(2));
    EXPECT_EQ(list.ItemIndex(), 2);
}

} // namespace
