#pragma once

#include "Form.h"

class QPushButton;
class TPanel;

// The sign-up window, shown modally over the login window. None of its events is handled.
class TfrmSignUp : public TForm {
    Q_OBJECT
public:
    TfrmSignUp();

    TPanel* Panel1;
    QPushButton* btnGoToLogin;
};

extern TfrmSignUp* frmSignUp;
