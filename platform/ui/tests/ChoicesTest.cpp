#include "Choices.h"

#include "Exceptions.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RadioGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        group.resize(113, 109);
        group.setTitle(QStringLiteral("Select problem types"));
        group.Items.Add(QStringLiteral("Rational roots"));
        group.Items.Add(QStringLiteral("Irrational roots"));
        group.show();
    }
    void clickItem(int index)
    {
        QRadioButton* b = group.button(index);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    TRadioGroup group;
};

TEST_F(RadioGroupTest, NoItemChosenAtStart)
{
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_FALSE(group.button(0)->isChecked());
    EXPECT_FALSE(group.button(1)->isChecked());
    EXPECT_EQ(group.Items.Strings(1), QStringLiteral("Irrational roots"));
    EXPECT_THROW(group.Items.Strings(2), EStringListError);
}

TEST_F(RadioGroupTest, UserChoiceRaisesClickOncePerChange)
{
    QSignalSpy clicks(&group, &TRadioGroup::itemClicked);
    clickItem(1);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks.count(), 1);
    clickItem(1);
    EXPECT_EQ(clicks.count(), 1);
    clickItem(0);
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_TRUE(group.button(0)->isChecked());
    EXPECT_FALSE(group.button(1)->isChecked());
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(RadioGroupTest, ItemIndexSetInCodeIncludingNone)
{
    QSignalSpy clicks(&group, &TRadioGroup::itemClicked);
    group.setItemIndex(1);
    EXPECT_TRUE(group.button(1)->isChecked());
    group.setItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_FALSE(group.button(1)->isChecked());
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_THROW(group.setItemIndex(2), EStringListError);

    // After none was set in code, a user's click still chooses exactly one item.
    clickItem(0);
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_EQ(clicks.count(), 1);
}

class ComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* item : {"relative", "friend", "BFF", "study-partner"})
            combo.Items.Add(QString::fromLatin1(item));
        combo.setText(QStringLiteral("Category"));
        combo.show();
    }
    TComboBox combo;
};

TEST_F(ComboBoxTest, DesignTextWithNoItemChosen)
{
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Text(), QStringLiteral("Category"));
    EXPECT_EQ(combo.Items.Count(), 4);
    EXPECT_EQ(combo.Items.IndexOf(QStringLiteral("BFF")), 2);
    EXPECT_EQ(combo.Items.IndexOf(QStringLiteral("bff")), -1);
}

TEST_F(ComboBoxTest, ChoosingAnItemThenTypingOverItChoosesNone)
{
    combo.setItemIndex(2);
    EXPECT_EQ(combo.Text(), QStringLiteral("BFF"));

    // Typing, even back to an item's exact text, leaves no item chosen.
    combo.lineEdit()->selectAll();
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("friend"));
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Text(), QStringLiteral("friend"));
    // Nor does ending the edit, with a text that matches an item but for its case.
    combo.lineEdit()->selectAll();
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("bff"));
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
    emit combo.lineEdit()->editingFinished();
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Text(), QStringLiteral("bff"));

    combo.setItemIndex(0);
    QTest::keyClick(combo.lineEdit(), Qt::Key_End);
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("s"));
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Text(), QStringLiteral("relatives"));
    EXPECT_EQ(combo.Items.Count(), 4);
    EXPECT_THROW(combo.setItemIndex(4), EStringListError);
}

} // namespace
