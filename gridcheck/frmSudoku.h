#pragma once

#include "Form.h"

#include <cstdint>

class QLabel;
class QPushButton;
class TStringGrid;

// The puzzle window: a 9 x 9 grid the user types into and a button that checks it.
class TfrmSudoku : public TForm {
    Q_OBJECT
public:
    TfrmSudoku();

    void btnCheckSolutionClick(QObject* Sender);
    void FormActivate(QObject* Sender);

    QLabel* lblHeader;
    TStringGrid* grdSudoku;
    QPushButton* btnCheckSolution;

    std::int32_t iCountZeros = 0;
};

extern TfrmSudoku* frmSudoku;
