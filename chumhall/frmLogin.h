#pragma once

#include "Form.h"

class QPushButton;
class TPanel;

// The login window; its one button opens the sign-up window modally.
class TfrmLogin : public TForm {
    Q_OBJECT
public:
    TfrmLogin();

    void btnGoToSignupClick(QObject* Sender);

    TPanel* Panel1;
    QPushButton* btnGoToSignup;
};

extern TfrmLogin* frmLogin;
