/*
 * Builds the login window, with a titled panel and one button whose click opens the sign-up window
 * modally.
 */
#include "frmLogin.h"

#include "frmSignUp.h"

#include "Binding.h"
#include "Controls.h"

#include <QPushButton>

TfrmLogin* frmLogin = nullptr;

TfrmLogin::TfrmLogin() : TForm(QStringLiteral("frmLogin"))
{
    // The login window's caption reads "Sign Up"; its panel names the login form.
    setDesign(QStringLiteral("Sign Up"), 449, 331, FormPosition::ScreenCenter, QStringLiteral("Tahoma"), 13);

    Panel1 = makePanel(this, QStringLiteral("Panel1"), 0, 0, 449, 49, QStringLiteral("Chumhall Login Form"));
    Panel1->setFont(fontOf(this, 27, true));
    btnGoToSignup = makeButton(this, QStringLiteral("btnGoToSignup"), 168, 224, 99, 33, QStringLiteral("Go To SignUp"));

    bindClick(btnGoToSignup, this, &TfrmLogin::btnGoToSignupClick);
}

void TfrmLogin::btnGoToSignupClick(QObject*)
{
    // ShowModal returns only when the sign-up window closes, and frmSignUp must already have been
    // created.
    frmSignUp->ShowModal();
}
