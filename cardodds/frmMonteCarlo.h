#pragma once

#include "Form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TPanel;

// The simulation window: the number of games typed in, and seven panels that show what a run
// of that many two-card deals counted.
class TfrmMonteCarlo : public TForm {
    Q_OBJECT
public:
    TfrmMonteCarlo();

    void btnRunSimulationsClick(QObject* Sender);

    TPanel* pnlResults;
    TPanel* pnl0;
    TPanel* pnl1;
    TPanel* pnl2;
    TPanel* pnl3;
    TPanel* pnl4;
    TPanel* pnl5;
    TPanel* pnl6;
    QLabel* lblTotalGamesHeader;
    QLabel* lblTotalGames;
    QLabel* lblExactly21Header;
    QLabel* lblExactly21;
    QLabel* lblAbove16Header;
    QLabel* lblAbove16;
    QLabel* lblExactly16Header;
    QLabel* lblExactly16;
    QLabel* lblBelow16Header;
    QLabel* lblBelow16;
    QLabel* lblBlackJackHeader;
    QLabel* lblBlackJack;
    QLabel* lblSameNumberHeader;
    QLabel* lblSameNumber;
    QLabel* lblNumberOfGames;
    QLineEdit* edtNumberOfGames;
    QPushButton* btnRunSimulations;
};

extern TfrmMonteCarlo* frmMonteCarlo;
