/*
 * Builds the marks window and answers fifteen fixed questions about the shared arrMarks table.
 * Read CSV refills the table through ReadMarksFile and then lists it, one tab-separated row per
 * student. Each numbered button computes its answer from whatever the table holds when it is
 * pressed and appends it to the list box, so answers pile up until the next read clears them.
 * Small helpers give the highest, lowest and average of a row's four marks, and the first row
 * holding a column's maximum. Before any read the table is all zeros, and the answers are computed
 * from those zeros.
 */
#include "frmSchoolMarks.h"

#include "Binding.h"
#include "Controls.h"
#include "Format.h"
#include "ListBox.h"
#include "MarksFile.h"
#include "SysUtils.h"

#include <QPushButton>

TfrmSchoolMarks* frmSchoolMarks = nullptr;

namespace {

// Columns 4 to 7 (from 0: 3 to 6) hold a student's four marks.
constexpr int iFirstMark = 3;
constexpr int iLastMark = 6;

// Starting from 0 means the result is never below 0; an all-zero row gives 0.
std::int32_t highestMarkOfRow(int iRow)
{
    std::int32_t iHighest = 0;
    for (int iCol = iFirstMark; iCol <= iLastMark; ++iCol) {
        if (arrMarks[iRow][iCol] > iHighest)
            iHighest = arrMarks[iRow][iCol];
    }
    return iHighest;
}

// Starts above any mark up to 100, so the first such mark replaces it at once.
std::int32_t lowestMarkOfRow(int iRow)
{
    std::int32_t iLowest = 101;
    for (int iCol = iFirstMark; iCol <= iLastMark; ++iCol) {
        if (arrMarks[iRow][iCol] < iLowest)
            iLowest = arrMarks[iRow][iCol];
    }
    return iLowest;
}

// Sums in 64 bits and divides by 4.0, so the fraction is kept: the sample's row 2 gives
// (55+61+70+58)/4 = 61.00.
double averageMarkOfRow(int iRow)
{
    std::int64_t iSum = 0;
    for (int iCol = iFirstMark; iCol <= iLastMark; ++iCol)
        iSum += arrMarks[iRow][iCol];
    return iSum / 4.0;
}

// The student number of the first row with the highest value in a column.
std::int32_t studentWithHighest(int iCol)
{
    // Strict > keeps the first row on a tie, and if nothing exceeds 0 the answer stays 0, as with
    // the all-zero table.
    std::int32_t iHighest = 0;
    std::int32_t iStudent = 0;
    for (int iRow = 0; iRow < 5; ++iRow) {
        if (arrMarks[iRow][iCol] > iHighest) {
            iHighest = arrMarks[iRow][iCol];
            iStudent = arrMarks[iRow][0];
        }
    }
    return iStudent;
}

} // namespace

// Lays out the window, chains tab order from the list box through Read CSV and Q1 to Q15, then
// binds each button by index.
TfrmSchoolMarks::TfrmSchoolMarks() : TForm(QStringLiteral("frmSchoolMarks"))
{
    setDesign(QStringLiteral("School Marks"), 683, 323, FormPosition::Default,
              QStringLiteral("Tahoma"), 11);

    lblResults = makeLabel(this, QStringLiteral("lblResults"), 8, 8, QStringLiteral("Results"));
    lbxResults = makeControl<TListBox>(this, QStringLiteral("lbxResults"), 8, 27, 665, 257);
    lbxResults->setItemHeight(13);
    lbxResults->setTabWidth(50);
    btnReadCSV = makeButton(this, QStringLiteral("btnReadCSV"), 8, 290, 65, 25,
                            QStringLiteral("Read CSV"));
    QWidget* previous = btnReadCSV;
    setTabOrder(lbxResults, btnReadCSV);
    for (int n = 1; n <= 15; ++n) {
        // Buttons step 39 pixels from x = 94, so Q15 sits at 94 + 39*14 = 640 and ends at 673, the
        // list box's right edge (8 + 665).
        QPushButton* button = makeButton(this, QStringLiteral("btnQ%1").arg(n), 94 + 39 * (n - 1),
                                         290, 33, 25, QString::number(n));
        btnQ[size_t(n - 1)] = button;
        setTabOrder(previous, button);
        previous = button;
    }

    bindClick(btnReadCSV, this, &TfrmSchoolMarks::btnReadCSVClick);
    using Handler = void (TfrmSchoolMarks::*)(QObject*);
    // Must stay in button order, since btnQ[i] is bound to handlers[i].
    const std::array<Handler, 15> handlers = {
        &TfrmSchoolMarks::btnQ1Click,  &TfrmSchoolMarks::btnQ2Click,  &TfrmSchoolMarks::btnQ3Click,
        &TfrmSchoolMarks::btnQ4Click,  &TfrmSchoolMarks::btnQ5Click,  &TfrmSchoolMarks::btnQ6Click,
        &TfrmSchoolMarks::btnQ7Click,  &TfrmSchoolMarks::btnQ8Click,  &TfrmSchoolMarks::btnQ9Click,
        &TfrmSchoolMarks::btnQ10Click, &TfrmSchoolMarks::btnQ11Click, &TfrmSchoolMarks::btnQ12Click,
        &TfrmSchoolMarks::btnQ13Click, &TfrmSchoolMarks::btnQ14Click, &TfrmSchoolMarks::btnQ15Click};
    for (size_t i = 0; i < handlers.size(); ++i)
        bindClick(btnQ[i], this, handlers[i]);
}

// ReadMarksFile runs before the list is cleared, so when it throws on a missing or bad file the
// listed lines stay unchanged.
void TfrmSchoolMarks::btnReadCSVClick(QObject*)
{
    ReadMarksFile();
    lbxResults->Items.Clear();
    for (int iRow = 0; iRow < 5; ++iRow) {
        QString sLine;
        for (int iCol = 0; iCol < 7; ++iCol)
            sLine += IntToStr(arrMarks[iRow][iCol]) + u'\t';
        lbxResults->Items.Add(sLine);
    }
}

void TfrmSchoolMarks::btnQ1Click(QObject*)
{
    // Only Q1 adds a blank line, which sets its answers apart from the listed table.
    lbxResults->Items.Add(QString());
    lbxResults->Items.Add(
        Format(QStringLiteral("The average mark of 20003 is:  %.2f"), {averageMarkOfRow(2)}));
}

void TfrmSchoolMarks::btnQ2Click(QObject*)
{
    lbxResults->Items.Add(
        Format(QStringLiteral("The highest mark of 20002 is:  %d"), {highestMarkOfRow(1)}));
}

void TfrmSchoolMarks::btnQ3Click(QObject*)
{
    // Totals are kept in 64 bits, so large values in the file cannot wrap round.
    std::int64_t iTotal = 0;
    for (int iRow = 0; iRow < 5; ++iRow)
        iTotal += arrMarks[iRow][2];
    // Column 2 holds fees; the sample sums 1500+0+2500+300+2500 = R6800.00.
    lbxResults->Items.Add(Format(QStringLiteral("Total fees outstanding is:  R%d.00"), {iTotal}));
}

void TfrmSchoolMarks::btnQ4Click(QObject*)
{
    // Totals are kept in 64 bits, so large values in the file cannot wrap round.
    std::int64_t iTotal = 0;
    for (int iRow = 0; iRow < 5; ++iRow)
        iTotal += arrMarks[iRow][1];
    // Column 1 holds ages; the sample gives 89 / 5.0 = 17.8.
    lbxResults->Items.Add(Format(QStringLiteral("The average age is:  %.1f"), {iTotal / 5.0}));
}

void TfrmSchoolMarks::btnQ5Click(QObject*)
{
    std::int32_t iHighest = 0;
    for (int iRow = 0; iRow < 5; ++iRow)
        iHighest = std::max(iHighest, highestMarkOfRow(iRow));
    lbxResults->Items.Add(Format(QStringLiteral("The highest mark is:  %d"), {iHighest}));
}

void TfrmSchoolMarks::btnQ6Click(QObject*)
{
    // Totals are kept in 64 bits, so large values in the file cannot wrap round.
    std::int64_t iTotal = 0;
    std::int32_t iCount = 0;
    for (int iRow = 0; iRow < 5; ++iRow) {
        for (int iCol = iFirstMark; iCol <= iLastMark; ++iCol) {
            iTotal += arrMarks[iRow][iCol];
            ++iCount;
        }
    }
    // iCount always ends at 20, so the division is never by zero; the sample's marks total 1419,
    // giving 70.95.
    lbxResults->Items.Add(
        Format(QStringLiteral("The average mark is:  %.2f"), {double(iTotal) / iCount}));
}

void TfrmSchoolMarks::btnQ7Click(QObject*)
{
    lbxResults->Items.Add(
        Format(QStringLiteral("The lowest mark of 20005 is:  %d"), {lowestMarkOfRow(4)}));
}

void TfrmSchoolMarks::btnQ8Click(QObject*)
{
    // Column 5 holds the assignment; a tie with another mark at the top of the row still counts as
    // the personal best.
    if (highestMarkOfRow(3) == arrMarks[3][5])
        lbxResults->Items.Add(QStringLiteral("20004 obtained personal best mark for the assignment"));
    else
        lbxResults->Items.Add(
            QStringLiteral("20004 did NOT obtained personal best mark for the assignment"));
}

void TfrmSchoolMarks::btnQ9Click(QObject*)
{
    // Strictly above 90: an average of exactly 90 gives the second message, while the sample's 366
    // / 4 = 91.5 gives the first.
    if (averageMarkOfRow(1) > 90)
        lbxResults->Items.Add(QStringLiteral("200002 obtained and average > 90%"));
    else
        lbxResults->Items.Add(QStringLiteral("200002 did NOT obtained and average > 90%"));
}

void TfrmSchoolMarks::btnQ10Click(QObject*)
{
    std::int32_t iOldest = 0;
    for (int iRow = 0; iRow < 5; ++iRow) {
        if (arrMarks[iRow][1] > iOldest)
            iOldest = arrMarks[iRow][1];
    }
    lbxResults->Items.Add(Format(QStringLiteral("The age of the oldest student is:  %d"), {iOldest}));
}

void TfrmSchoolMarks::btnQ11Click(QObject*)
{
    lbxResults->Items.Add(IntToStr(studentWithHighest(6)) + QStringLiteral(" got the best exam mark"));
}

void TfrmSchoolMarks::btnQ12Click(QObject*)
{
    lbxResults->Items.Add(IntToStr(studentWithHighest(2))
                          + QStringLiteral(" has highest outstanding fees"));
}

void TfrmSchoolMarks::btnQ13Click(QObject*)
{
    double rBest = 0.0;
    // Starts at 1, so when no average exceeds 0 the answer is 1.
    std::int32_t iStudent = 1;
    for (int iRow = 0; iRow < 5; ++iRow) {
        if (averageMarkOfRow(iRow) > rBest) {
            rBest = averageMarkOfRow(iRow);
            iStudent = arrMarks[iRow][0];
        }
    }
    lbxResults->Items.Add(IntToStr(iStudent) + QStringLiteral(" has the highest average mark"));
}

void TfrmSchoolMarks::btnQ14Click(QObject*)
{
    // Taking the minimum from 101 gives the smallest of all twenty marks, capped at 101.
    std::int32_t iLowest = 101;
    for (int iRow = 0; iRow < 5; ++iRow)
        iLowest = std::min(iLowest, lowestMarkOfRow(iRow));
    lbxResults->Items.Add(Format(QStringLiteral("The lowest mark is:  %d"), {iLowest}));
}

void TfrmSchoolMarks::btnQ15Click(QObject*)
{
    // The sample's row 3 holds 74, 81, 85 and 79, giving 74.
    lbxResults->Items.Add(
        Format(QStringLiteral("The lowest mark of 20004 is:  %d"), {lowestMarkOfRow(3)}));
}
