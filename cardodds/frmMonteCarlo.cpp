/*
 * Builds the simulation window and runs a simulation on each button click. The constructor lays
 * out a results panel with seven result panels, each a header over a value label, then the edit
 * box and button, and binds the click. The handler reads the number of games, deals them with
 * SimulateGames from a fresh deck and the shared generator, and writes the total and six counters
 * through showNumber.
 */
#include "frmMonteCarlo.h"

#include "Binding.h"
#include "CardSimulation.h"
#include "Controls.h"
#include "Random.h"
#include "SysUtils.h"

#include <QLineEdit>
#include <QPushButton>

// Stays null until the application shell creates the form; the tests pass it to CreateForm and
// then use it.
TfrmMonteCarlo* frmMonteCarlo = nullptr;

namespace {

// One result panel: a header at the top and a value label under it that starts at "0".
TPanel* makeResultPanel(QWidget* parent, const QString& name, QRect place, QLabel*& header,
                        const QString& headerName, const QString& caption, QLabel*& value,
                        const QString& valueName)
{
    TPanel* panel = makePanel(parent, name, place.left(), place.top(), place.width(), place.height());
    header = makeLabel(panel, headerName, 8, 5, caption);
    // The font is set before adjustSize so that the label is sized to the larger text.
    header->setFont(fontOf(parent, 16));
    header->adjustSize();
    value = makeLabel(panel, valueName, 8, 38, QStringLiteral("0"));
    value->setFont(fontOf(parent, 19));
    value->setAlignment(Qt::AlignCenter);
    value->adjustSize();
    return panel;
}

// The value labels are sized to their text, as their captions change.
void showNumber(QLabel* label, std::int64_t number)
{
    label->setText(IntToStr(number));
    label->adjustSize();
}

} // namespace

TfrmMonteCarlo::TfrmMonteCarlo() : TForm(QStringLiteral("frmMonteCarlo"))
{
    setDesign(QStringLiteral("Monte Carlo simulations"), 540, 327, FormPosition::Default,
              QStringLiteral("Tahoma"), 11);

    pnlResults = makePanel(this, QStringLiteral("pnlResults"), 8, 8, 525, 281);

    // The total panel spans the full width: 13 + 500 = 513 is the right edge that the rows below
    // also reach.
    pnl0 = makeResultPanel(pnlResults, QStringLiteral("pnl0"), {13, 8, 500, 82},
                           lblTotalGamesHeader, QStringLiteral("lblTotalGamesHeader"),
                           QStringLiteral("Total games"), lblTotalGames,
                           QStringLiteral("lblTotalGames"));
    // The total header replaces the helper's 16-point font with a larger bold one and moves to (8,
    // 8), and its value label moves to 43 instead of 38.
    lblTotalGamesHeader->setFont(fontOf(this, 24, true));
    lblTotalGamesHeader->move(8, 8);
    lblTotalGamesHeader->adjustSize();
    lblTotalGames->move(8, 43);

    // Top row of four 120-wide panels on a 126 step: 13 + 120 + 6 = 139, then 265 and 391, ending
    // at 511.
    pnl3 = makeResultPanel(pnlResults, QStringLiteral("pnl3"), {13, 96, 120, 85},
                           lblExactly21Header, QStringLiteral("lblExactly21Header"),
                           QStringLiteral("Exactly 21"), lblExactly21,
                           QStringLiteral("lblExactly21"));
    pnl2 = makeResultPanel(pnlResults, QStringLiteral("pnl2"), {139, 96, 120, 85},
                           lblAbove16Header, QStringLiteral("lblAbove16Header"),
                           QStringLiteral("Above 16"), lblAbove16, QStringLiteral("lblAbove16"));
    pnl4 = makeResultPanel(pnlResults, QStringLiteral("pnl4"), {265, 96, 120, 85},
                           lblExactly16Header, QStringLiteral("lblExactly16Header"),
                           QStringLiteral("Exactly 16"), lblExactly16,
                           QStringLiteral("lblExactly16"));
    pnl6 = makeResultPanel(pnlResults, QStringLiteral("pnl6"), {391, 96, 120, 85},
                           lblBelow16Header, QStringLiteral("lblBelow16Header"),
                           QStringLiteral("Below 16"), lblBelow16, QStringLiteral("lblBelow16"));
    // Bottom row: 13 + 246 + 6 = 265 for the second panel, whose width of 248 ends at 513 like the
    // total panel.
    pnl1 = makeResultPanel(pnlResults, QStringLiteral("pnl1"), {13, 187, 246, 82},
                           lblBlackJackHeader, QStringLiteral("lblBlackJackHeader"),
                           QStringLiteral("Blackjack"), lblBlackJack,
                           QStringLiteral("lblBlackJack"));
    pnl5 = makeResultPanel(pnlResults, QStringLiteral("pnl5"), {265, 187, 248, 82},
                           lblSameNumberHeader, QStringLiteral("lblSameNumberHeader"),
                           QStringLiteral("Same number"), lblSameNumber,
                           QStringLiteral("lblSameNumber"));

    // The button comes before the edit box in the tab order, so it has the focus at start.
    btnRunSimulations = makeButton(this, QStringLiteral("btnRunSimulations"), 273, 301, 259, 20,
                                   QStringLiteral("Run Simulations"));
    lblNumberOfGames = makeLabel(this, QStringLiteral("lblNumberOfGames"), 8, 304,
                                 QStringLiteral("Number of games:"));
    // The edit box ends at 102 + 165 = 267, six pixels left of the button at 273.
    edtNumberOfGames = makeEdit(this, QStringLiteral("edtNumberOfGames"), 102, 301, 165, 21);

    // The handler is bound once here, and it ignores the sender it receives.
    bindClick(btnRunSimulations, this, &TfrmMonteCarlo::btnRunSimulationsClick);
}

void TfrmMonteCarlo::btnRunSimulationsClick(QObject*)
{
    // Randomize runs before the text is parsed, so it also runs when the text is rejected.
    Randomize();
    // A text that is not a whole number ends the run here, before any label changes.
    const std::int32_t iSimulations = StrToInt(edtNumberOfGames->text());

    // The deck is built once per run; every game deals from the full deck.
    const CardDeck lCards = BuildDeck();
    // SimulateGames leaves the shared generator moved on past the draws of this run.
    const CardTally tally = SimulateGames(lCards, randomGenerator(), iSimulations);

    // The total shows the parsed number even when it is 0 or negative, and the counters stay 0
    // then. Two-ace deals appear in no label, so the four total labels can sum to less than the
    // total.
    showNumber(lblTotalGames, iSimulations);
    showNumber(lblExactly21, tally.iExactly21);
    showNumber(lblAbove16, tally.iAbove16);
    showNumber(lblExactly16, tally.iExactly16);
    showNumber(lblBelow16, tally.iBelow16);
    showNumber(lblBlackJack, tally.iBlackJack);
    showNumber(lblSameNumber, tally.iSameNumber);
}
