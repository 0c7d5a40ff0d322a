/*
 * Checks the two windows through the shared frmOne and frmTwo globals: which is shown at start,
 * the swap on each press, hiding, closing, and a whole run of the program. The fixture creates
 * frmOne before frmTwo, the same order the last test hands to runProgram.
 */
#include "frmOne.h"
#include "frmTwo.h"

#include "Controls.h"
#include "LessonTest.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// frmOne is created first and is the one shown at start; frmTwo starts hidden.
void createTwinpanes(Shell& shell)
{
    shell.CreateForm(frmOne);
    shell.CreateForm(frmTwo);
}

class TwinpanesTest : public LessonTest {
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        start(QStringLiteral("/opt/lesson/Twinpanes"), createTwinpanes);
    }
};

TEST_F(TwinpanesTest, SecondFormStartsHiddenWithItsText)
{
    EXPECT_TRUE(frmOne->isVisible());
    EXPECT_FALSE(frmTwo->isVisible());
    EXPECT_EQ(frmOne->windowTitle(), QStringLiteral("Form One"));
    EXPECT_EQ(frmTwo->windowTitle(), QStringLiteral("Form Two"));
    EXPECT_EQ(frmOne->edtValueOne->text(), QStringLiteral("One"));
    EXPECT_EQ(frmTwo->edtValueTwo->text(), QStringLiteral("Two"));
    EXPECT_EQ(frmOne->btnLoadForm2->geometry(), QRect(112, 160, 91, 25));
    EXPECT_EQ(frmTwo->Panel1->geometry(), QRect(-8, 0, 317, 41));
}

TEST_F(TwinpanesTest, EachPressShowsTheSecondFormAndSwapsTheTexts)
{
    click(frmOne->btnLoadForm2);
    EXPECT_TRUE(frmTwo->isVisible());
    EXPECT_TRUE(frmOne->isVisible());
    EXPECT_EQ(frmOne->edtValueOne->text(), QStringLiteral("Two"));
    EXPECT_EQ(frmTwo->edtValueTwo->text(), QStringLiteral("One"));

    click(frmOne->btnLoadForm2);
    EXPECT_EQ(frmOne->edtValueOne->text(), QStringLiteral("One"));
    EXPECT_EQ(frmTwo->edtValueTwo->text(), QStringLiteral("Two"));

    frmOne->edtValueOne->clear();
    frmTwo->edtValueTwo->setText(QStringLiteral("typed"));
    // An emptied edit swaps like any other text, so empty and "typed" trade places.
    click(frmOne->btnLoadForm2);
    EXPECT_EQ(frmOne->edtValueOne->text(), QStringLiteral("typed"));
    EXPECT_EQ(frmTwo->edtValueTwo->text(), QString());
}

TEST_F(TwinpanesTest, LoadForm1HidesTheSecondFormAndKeepsTheTexts)
{
    click(frmOne->btnLoadForm2);
    click(frmTwo->btnLoadForm1);
    EXPECT_FALSE(frmTwo->isVisible());
    EXPECT_TRUE(frmOne->isVisible());
    EXPECT_EQ(frmOne->edtValueOne->text(), QStringLiteral("Two"));
    EXPECT_EQ(frmTwo->edtValueTwo->text(), QStringLiteral("One"));
}

TEST_F(TwinpanesTest, ClosingTheSecondFormOnlyHidesIt)
{
    click(frmOne->btnLoadForm2);
    // close reports success but only hides frmTwo: the global stays set, and a later press shows
    // it again.
    EXPECT_TRUE(frmTwo->close());
    settle();
    EXPECT_FALSE(frmTwo->isVisible());
    ASSERT_NE(frmTwo, nullptr);
    EXPECT_TRUE(frmOne->isVisible());
    click(frmOne->btnLoadForm2);
    EXPECT_TRUE(frmTwo->isVisible());
}

// The whole program: closing the main form ends it with exit code 0, even while the
// second form is shown, and the program-wide variables are cleared at exit.
TEST(TwinpanesProgram, ClosingTheMainFormEndsTheProgram)
{
    ScriptedDialogHost host;
    setDialogHost(&host);
    char name[] = "/opt/lesson/Twinpanes";
    char* argv[] = {name, nullptr};
    // The timer fires once runProgram's event loop runs. It presses the button and then closes
    // frmOne while frmTwo is still shown.
    QTimer::singleShot(0, [] {
        frmOne->btnLoadForm2->click();
        frmOne->close();
    });
    EXPECT_EQ(runProgram(1, argv, createTwinpanes), 0);
    // Both globals are cleared by the time runProgram returns.
    EXPECT_EQ(frmOne, nullptr);
    EXPECT_EQ(frmTwo, nullptr);
    EXPECT_TRUE(host.boxes().empty());
    // The host is a local, so it is unset before it goes out of scope.
    setDialogHost(nullptr);
}

} // namespace
