/*
 * Builds the sign-up window: a titled panel and a Go To Login button.
 */
#include "frmSignUp.h"

#include "Controls.h"

#include <QPushButton>

TfrmSignUp* frmSignUp = nullptr;

TfrmSignUp::TfrmSignUp() : TForm(QStringLiteral("frmSignUp"))
{
    setDesign(QStringLiteral("frmSignUp"), 449, 331, FormPosition::ScreenCenter, QStringLiteral("Tahoma"), 13);

    Panel1 = makePanel(this, QStringLiteral("Panel1"), 0, 0, 449, 49, QStringLiteral("Sign Up Form"));
    Panel1->setFont(fontOf(this, 27, true));
    // No click handler is bound, so pressing this button leaves the window open.
    btnGoToLogin = makeButton(this, QStringLiteral("btnGoToLogin"), 184, 256, 83, 33, QStringLiteral("Go To Login"));
}
