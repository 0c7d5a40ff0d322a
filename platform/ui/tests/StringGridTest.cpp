#include "StringGrid.h"
#include "TypingHand.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A hand at any pace below the double-click interval, within which a click on the current
// cell must not start a late edit of its own that drops the keys typed meanwhile.
class StringGridTyping : public ::testing::TestWithParam<TypingPace> {
protected:
    void SetUp() override
    {
        grid = new TStringGrid(&window);
        grid->setLayout(3, 3, 48, 48);
        window.resize(160, 160);
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                grid->setCells(c, r, QStringLiteral("5"));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        grid->setCurrentCell(1, 1);
    }

    void clickCell(int column, int row)
    {
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    void pause() { QTest::qWait(GetParam().delayMs); }

    // Lets any timer a click started run out before the cell is read.
    QString settledCell(int column, int row)
    {
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        return grid->Cells(column, row);
    }

    QWidget window;
    TStringGrid* grid = nullptr;
};

TEST_P(StringGridTyping, TypingAfterAClickOnTheCurrentCellReplacesItsText)
{
    clickCell(1, 1);
    typeText(QStringLiteral("3"));
    pressKey(Qt::Key_Return);
    ASSERT_EQ(settledCell(1, 1), QStringLiteral("3"));
    clickCell(1, 1);   // the cell that is already current, with no editor open
    pause();
    typeText(QStringLiteral("7"));
    pause();
    pressKey(Qt::Key_Return);
    EXPECT_EQ(settledCell(1, 1), QStringLiteral("7"));
    EXPECT_EQ(QApplication::focusWidget(), grid);   // no late editor opened by the click
}

TEST_P(StringGridTyping, TypingAfterAClickOnAnotherCellIsStoredWhenTheCellIsLeft)
{
    clickCell(2, 0);
    pause();
    typeText(QStringLiteral("12"));
    pause();
    clickCell(0, 2);
    EXPECT_EQ(settledCell(2, 0), QStringLiteral("12"));
    typeText(QStringLiteral("3"));
    pressKey(Qt::Key_Tab);   // leaving the grid stores the cell too
    EXPECT_EQ(settledCell(0, 2), QStringLiteral("3"));
}

TEST_P(StringGridTyping, F2EditsTheCurrentTextAndEscapeRestoresIt)
{
    grid->setCells(1, 1, QStringLiteral("4"));
    clickCell(1, 1);
    pause();
    pressKey(Qt::Key_F2);
    pressKey(Qt::Key_End);
    typeText(QStringLiteral("2"));
    pause();
    pressKey(Qt::Key_Return);
    EXPECT_EQ(settledCell(1, 1), QStringLiteral("42"));

    clickCell(1, 1);
    pause();
    pressKey(Qt::Key_F2);
    pressKey(Qt::Key_A, Qt::ControlModifier);
    pressKey(Qt::Key_Backspace);
    typeText(QStringLiteral("9"));
    pause();
    pressKey(Qt::Key_Return);
    EXPECT_EQ(settledCell(1, 1), QStringLiteral("9"));

    clickCell(1, 1);
    pause();
    typeText(QStringLiteral("8"));
    pause();
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(settledCell(1, 1), QStringLiteral("9"));
}

INSTANTIATE_TEST_SUITE_P(Paces, StringGridTyping, typingPaces(),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
