#pragma once

#include "Form.h"

class QLineEdit;
class QPushButton;
class TPanel;

// The second window: hidden at start; its button brings back the first window.
class TfrmTwo : public TForm {
    Q_OBJECT
public:
    TfrmTwo();

    void btnLoadForm1Click(QObject* Sender);

    TPanel* Panel1;
    QPushButton* btnLoadForm1;
    QLineEdit* edtValueTwo;
};

extern TfrmTwo* frmTwo;
