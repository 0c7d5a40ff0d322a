/*
 * Tests the choice controls through real user input. A radio group's chosen index must follow its
 * checked button and raise itemClicked once per user change, but never for changes made in code. A
 * check box must toggle and raise clicked for the mouse, the space key and both accessible
 * actions. A combo box's typed text must leave no item chosen, and out-of-range indexes must throw
 * EStringListError. A separate test checks that drawing a group frame loads no image plugin.
 */
#include "Choices.h"

#include "Exceptions.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test gets a shown 113 by 109 group with two items and nothing chosen.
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
        // Clicks 6 pixels in from the button's left edge at half its height, so the click lands
        // inside the button whatever the width of its text.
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
    // Index 2 is one past the last of the two items.
    EXPECT_THROW(group.Items.Strings(2), EStringListError);
}

TEST_F(RadioGroupTest, UserChoiceRaisesClickOncePerChange)
{
    QSignalSpy clicks(&group, &TRadioGroup::itemClicked);
    clickItem(1);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks.count(), 1);
    // A second click on the already chosen item is no change, so the count stays at one.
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
    // Choosing in code checks the button but must raise no click, which the zero count below
    // confirms.
    group.setItemIndex(1);
    EXPECT_TRUE(group.button(1)->isChecked());
    // -1 clears the choice altogether, unchecking the button that was checked.
    group.setItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_FALSE(group.button(1)->isChecked());
    EXPECT_EQ(clicks.count(), 0);
    // 2 is past the two items.
    EXPECT_THROW(group.setItemIndex(2), EStringListError);

    // After none was set in code, a user's click still chooses exactly one item.
    clickItem(0);
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_EQ(clicks.count(), 1);
}

// What a screen reader does to pick a control: it runs the control's action.
void doAccessibleAction(QWidget* control, const QString& action)
{
    // Fails the calling test when the control has no accessible interface, has no action
    // interface, or lacks the named action. The failure message lists the action names it does
    // have, comma-separated.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->actionInterface(), nullptr);
    ASSERT_TRUE(face->actionInterface()->actionNames().contains(action))
        << face->actionInterface()->actionNames().join(u',').toStdString();
    face->actionInterface()->doAction(action);
}

// A named way of picking a button; the name labels each failed expectation in the loops below.
struct Pick {
    const char* name;
    std::function<void(QAbstractButton*)> pick;
};

// The four ways are a mouse click near the left edge, the space key, and the accessible toggle and
// press actions. The space pick gives the button focus first.
const Pick picks[] = {
    {"Mouse", [](QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }},
    {"SpaceKey", [](QAbstractButton* b) {
         b->setFocus();
         QTest::keyClick(b, Qt::Key_Space);
     }},
    {"AccessibleToggle", [](QAbstractButton* b) { doAccessibleAction(b, QAccessibleActionInterface::toggleAction()); }},
    {"AccessiblePress", [](QAbstractButton* b) { doAccessibleAction(b, QAccessibleActionInterface::pressAction()); }},
};

// Whatever the user picks with, the group's choice follows the checked button and the pick
// raises the click, once per change.
TEST_F(RadioGroupTest, EveryKindOfPickChoosesAndRaisesTheClick)
{
    // Waits until the window is active, so that focus given by the space pick takes effect and key
    // events are handled.
    group.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&group));
    for (const Pick& p : picks) {
        // Each pick starts from item 1 chosen, so picking button 0 is a change that must raise
        // exactly one click. The spy is made after this line, so it counts the pick alone.
        group.setItemIndex(1);
        QSignalSpy clicks(&group, &TRadioGroup::itemClicked);
        p.pick(group.button(0));
        EXPECT_EQ(group.ItemIndex(), 0) << p.name;
        EXPECT_TRUE(group.button(0)->isChecked()) << p.name;
        EXPECT_FALSE(group.button(1)->isChecked()) << p.name;
        EXPECT_EQ(clicks.count(), 1) << p.name;
        p.pick(group.button(0));   // the chosen item again: no change, no click
        EXPECT_EQ(group.ItemIndex(), 0) << p.name;
        EXPECT_EQ(clicks.count(), 1) << p.name;
    }
}

TEST_F(RadioGroupTest, ArrowKeysMoveTheChoiceAndRaiseTheClick)
{
    // The arrow key needs an active window and the focus on button 0.
    group.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&group));
    group.setItemIndex(0);
    group.button(0)->setFocus();
    QSignalSpy clicks(&group, &TRadioGroup::itemClicked);
    // Down from item 0 moves the check to item 1, which counts as a user change and raises one
    // click.
    QTest::keyClick(group.button(0), Qt::Key_Down);
    EXPECT_EQ(group.ItemIndex(), 1);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(RadioGroupFrame, IsDrawnWithoutLoadingEveryImagePlugin)
{
    // Reads the process's memory map, a Linux file, and reports whether any library from a
    // directory named imageformats is mapped.
    const auto pluginsLoaded = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
    };
    // Needs a process in which no image plugin has been loaded yet; otherwise the test stops here.
    ASSERT_FALSE(pluginsLoaded());
    TRadioGroup group;
    group.setTitle(QStringLiteral("Sort"));
    group.resize(120, 60);
    QImage drawn(group.size(), QImage::Format_ARGB32);
    // Rendering into an image draws the frame without showing the group.
    group.render(&drawn);
    // The frame, which the style reads by file name, came from the pixmap cache.
    EXPECT_FALSE(pluginsLoaded());
}

TEST(CheckBoxPick, EveryKindOfPickTicksAndRaisesTheClick)
{
    installChoiceAccessibility();
    QCheckBox box(QStringLiteral("&Smoke"));
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    QSignalSpy clicks(&box, &QCheckBox::clicked);
    // Each pick must flip the check state and add exactly one click; the four picks leave the box
    // as it began.
    for (const Pick& p : picks) {
        const bool before = box.isChecked();
        const int clicked = int(clicks.count());
        p.pick(&box);
        EXPECT_NE(box.isChecked(), before) << p.name;
        EXPECT_EQ(clicks.count(), clicked + 1) << p.name;
    }
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&box);
    EXPECT_EQ(face->role(), QAccessible::CheckBox);
    // The & that marks the mnemonic is not part of the accessible name.
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Smoke"));
    EXPECT_TRUE(face->state().checkable);
    EXPECT_EQ(bool(face->state().checked), box.isChecked());

    // Ticking in code is no pick.
    const int clicked = int(clicks.count());
    box.setChecked(!box.isChecked());
    EXPECT_EQ(clicks.count(), clicked);
}

class ComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Four items, then a text that is none of them, so the combo starts with its design text
        // and no item chosen.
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
    // IndexOf matches case-sensitively: "bff" is not "BFF".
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
    // Both Return and an explicit end-of-edit signal are sent, so that neither way of finishing
    // may turn the case-different text into item 2.
    QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
    emit combo.lineEdit()->editingFinished();
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Text(), QStringLiteral("bff"));

    combo.setItemIndex(0);
    // Appending to item 0's text gives "relatives", which is no item. Typing adds no item either,
    // so the count stays at 4.
    QTest::keyClick(combo.lineEdit(), Qt::Key_End);
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("s"));
    EXPECT_EQ(combo.ItemIndex(), -1);
    EXPECT_EQ(combo.Text(), QStringLiteral("relatives"));
    EXPECT_EQ(combo.Items.Count(), 4);
    // 4 is one past the last of the four items.
    EXPECT_THROW(combo.setItemIndex(4), EStringListError);
}

} // namespace
