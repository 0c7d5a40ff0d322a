/*
 * Drives the Sudoku form through its real controls: cells are typed, the button is clicked, and
 * the message boxes the host collected are compared with the expected texts and order.
 */
#include "frmSudoku.h"

#include "LessonTest.h"
#include "StringGrid.h"

#include <QPushButton>

namespace {

class GridcheckTest : public LessonTest {
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        start(QStringLiteral("/opt/lesson/Gridcheck"), [](Shell& s) { s.CreateForm(frmSudoku); });
    }

    void type(int column, int row, const QString& text)
    {
        frmSudoku->grdSudoku->setCells(column, row, text);
    }

    // A full grid in which every row and every column holds 1 to 9; its 3 x 3 blocks repeat.
    void fillValid()
    {
        for (int c = 0; c < 9; ++c)
            for (int r = 0; r < 9; ++r)
                type(c, r, QString::number((c + r) % 9 + 1));
    }

    QStringList check()
    {
        click(frmSudoku->btnCheckSolution);
        // Gives the texts of the boxes the click showed, in the order they were shown.
        return host.takeTexts();
    }
};

TEST_F(GridcheckTest, DesignAsLaidOut)
{
    EXPECT_EQ(frmSudoku->windowTitle(), QStringLiteral("Sudoku"));
    EXPECT_EQ(frmSudoku->size(), QSize(464, 533));
    EXPECT_EQ(frmSudoku->grdSudoku->geometry(), QRect(8, 48, 449, 449));
    EXPECT_EQ(frmSudoku->grdSudoku->columnWidth(4), 48);
    EXPECT_EQ(frmSudoku->grdSudoku->rowHeight(4), 48);
    EXPECT_EQ(frmSudoku->btnCheckSolution->geometry(), QRect(8, 503, 448, 25));
    EXPECT_EQ(frmSudoku->btnCheckSolution->text(), QStringLiteral("Check Solution"));
}

TEST_F(GridcheckTest, EmptyGridGivesNoMessage)
{
    EXPECT_TRUE(check().isEmpty());
    // All 81 cells are empty, so the grid has no repeats but is not full, and no message appears.
    EXPECT_EQ(frmSudoku->iCountZeros, 81);
}

TEST_F(GridcheckTest, ValidFullGridOnlyCongratulates)
{
    fillValid();
    const auto boxes = (click(frmSudoku->btnCheckSolution), host.take());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], (Box{QStringLiteral("message"), QStringLiteral("Gridcheck"),
                             QStringLiteral("Congratulations! You have won!")}));
}

TEST_F(GridcheckTest, OneChangedCellGivesItsColumnThenItsRow)
{
    fillValid();
    // Cell (3, 5) held (3+5)%9+1 = 9 and now gets 1. Column 3 already holds 1 at row 6, and row 5
    // already holds 1 at column 4. The messages therefore name column 4 and then row 6.
    type(3, 5, QStringLiteral("%1").arg((3 + 5 + 1) % 9 + 1));
    EXPECT_EQ(check(), (QStringList{QStringLiteral("Duplicate found in column 4"),
                                    QStringLiteral("Duplicate found in row 6")}));
}

TEST_F(GridcheckTest, ColumnMessagesComeBeforeRowMessages)
{
    // Column 8 gets two 5s, and row 0 gets two 12s, in columns 0 and 4.
    type(8, 2, QStringLiteral("5"));
    type(8, 6, QStringLiteral("5"));
    type(0, 0, QStringLiteral("12"));
    type(4, 0, QStringLiteral("12"));
    EXPECT_EQ(check(), (QStringList{QStringLiteral("Duplicate found in column 9"),
                                    QStringLiteral("Duplicate found in row 1")}));
}

TEST_F(GridcheckTest, OneEmptyCellAndNoDuplicatesGivesNothing)
{
    fillValid();
    type(2, 2, QString());
    EXPECT_TRUE(check().isEmpty());
    fillValid();
    // A typed 0 counts as empty, just like a blank cell.
    type(2, 2, QStringLiteral("0"));
    EXPECT_TRUE(check().isEmpty());
    EXPECT_EQ(frmSudoku->iCountZeros, 1);
}

TEST_F(GridcheckTest, ConvertibleCellTexts)
{
    fillValid();
    // Each replaces the only 1 of its row and column, so the grid stays free of duplicates.
    for (const char* text : {" 1", "-3", "$A", "0x1F", "+1"}) {
        // Any converted value other than 0 counts as filled, so even a value outside 1 to 9 still
        // gives the win message.
        type(0, 0, QString::fromLatin1(text));
        EXPECT_EQ(check(), QStringList{QStringLiteral("Congratulations! You have won!")}) << text;
    }
}

TEST_F(GridcheckTest, BadCellStopsTheCheckInTheErrorBox)
{
    fillValid();
    // Cell (0, 1) normally holds 2; a 1 here repeats the 1 at (0, 0).
    type(0, 1, QStringLiteral("1"));   // a duplicate that must not be reported
    // Reading the cells stops at the bad text, before any duplicate loop runs. Only the error box
    // appears, never the duplicate message.
    for (const char* text : {"7 ", "2147483648", "0x1FFFFFFFF", "   ", "1.5", "abc"}) {
        type(5, 7, QString::fromLatin1(text));
        const auto boxes = (click(frmSudoku->btnCheckSolution), host.take());
        ASSERT_EQ(boxes.size(), 1u) << text;
        EXPECT_EQ(boxes[0], (Box{QStringLiteral("error"), QStringLiteral("Gridcheck"),
                                 QStringLiteral("'%1' is not a valid integer value.")
                                     .arg(QString::fromLatin1(text))}));
        // The failed check leaves the typed text in the cell unchanged.
        EXPECT_EQ(frmSudoku->grdSudoku->Cells(5, 7), QString::fromLatin1(text));
    }
}

TEST_F(GridcheckTest, ActivationResetsTheZeroCount)
{
    check();
    EXPECT_EQ(frmSudoku->iCountZeros, 81);
    QEvent activate(QEvent::WindowActivate);
    // FormActivate sets the count from 81 back to 0.
    QApplication::sendEvent(frmSudoku, &activate);
    EXPECT_EQ(frmSudoku->iCountZeros, 0);
}

} // namespace
