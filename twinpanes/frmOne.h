#pragma once

#include "Form.h"

class QLineEdit;
class QPushButton;
class TPanel;

// The first window: its button shows the second window and swaps the two edit texts.
class TfrmOne : public TForm {
    Q_OBJECT
public:
    TfrmOne();

    void btnLoadForm2Click(QObject* Sender);

    TPanel* Panel1;
    QLineEdit* edtValueOne;
    QPushButton* btnLoadForm2;
};

extern TfrmOne* frmOne;
