/*
 * Builds the puzzle window and checks the typed grid when the button is clicked. The click reads
 * every cell into an array indexed by column and then row, and reports each column and then each
 * row in which HasDuplicates finds a repeat. It then counts the empty cells in iCountZeros and
 * congratulates only a full grid without duplicates. Activating the window resets that count.
 */
#include "frmSudoku.h"

#include "Binding.h"
#include "Controls.h"
#include "DialogHost.h"
#include "StringGrid.h"
#include "SysUtils.h"
#include "Sudoku.h"

#include <QPushButton>

TfrmSudoku* frmSudoku = nullptr;

TfrmSudoku::TfrmSudoku() : TForm(QStringLiteral("frmSudoku"))
{
    setDesign(QStringLiteral("Sudoku"), 464, 533, FormPosition::Default, QStringLiteral("Tahoma"), 11);

    lblHeader = makeLabel(this, QStringLiteral("lblHeader"), 8, 13, QStringLiteral("Sudoku"));
    lblHeader->setFont(fontOf(this, 24, true));
    lblHeader->adjustSize();   // labels size themselves to their caption

    grdSudoku = makeControl<TStringGrid>(this, QStringLiteral("grdSudoku"), 8, 48, 449, 449);
    grdSudoku->setFont(fontOf(this, 21));
    grdSudoku->setLayout(9, 9, 48, 48);

    btnCheckSolution = makeButton(this, QStringLiteral("btnCheckSolution"), 8, 503, 448, 25,
                                  QStringLiteral("Check Solution"));
    setTabOrder(grdSudoku, btnCheckSolution);

    bindClick(btnCheckSolution, this, &TfrmSudoku::btnCheckSolutionClick);
    bindFormEvent(this, FormEvent::Activate, &TfrmSudoku::FormActivate);
}

void TfrmSudoku::btnCheckSolutionClick(QObject*)
{
    std::int32_t aNumbers[9][9];
    std::int32_t aToCheck[9];
    bool bHasDuplicates = false;
    // The count starts again on every click, so it only ever reflects the grid as it is now.
    iCountZeros = 0;

    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            // Cells takes the column first, so aNumbers[i] holds column i, from top to bottom.
            const QString text = grdSudoku->Cells(i, j);
            // An empty cell reads as 0. Other text goes through StrToInt, and a text it rejects
            // ends the check here, before any message is shown.
            aNumbers[i][j] = text.isEmpty() ? 0 : StrToInt(text);
        }
    }

    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j)
            aToCheck[j] = aNumbers[i][j];
        // HasDuplicates ignores values of 0 and below, so empty cells never count as repeats.
        if (HasDuplicates(aToCheck)) {
            bHasDuplicates = true;
            // i + 1 turns the zero-based index into the number the user sees.
            ShowMessage(QStringLiteral("Duplicate found in column ") + IntToStr(i + 1));
        }
    }

    for (int j = 0; j <= 8; ++j) {
        for (int i = 0; i <= 8; ++i)
            aToCheck[i] = aNumbers[i][j];
        if (HasDuplicates(aToCheck)) {
            bHasDuplicates = true;
            ShowMessage(QStringLiteral("Duplicate found in row ") + IntToStr(j + 1));
        }
    }

    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            if (aNumbers[i][j] == 0)
                ++iCountZeros;
        }
    }

    // An empty or 0 cell gives no message of its own; it only holds back the win message.
    if (iCountZeros == 0 && !bHasDuplicates)
        ShowMessage(QStringLiteral("Congratulations! You have won!"));
}

void TfrmSudoku::FormActivate(QObject*)
{
    iCountZeros = 0;
}
