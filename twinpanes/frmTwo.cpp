/*
 * Builds the second window, whose button shows the first window again and hides this one, leaving
 * both edit texts as they are.
 */
#include "frmTwo.h"

#include "frmOne.h"

#include "Binding.h"
#include "Controls.h"

#include <QLineEdit>
#include <QPushButton>

TfrmTwo* frmTwo = nullptr;

TfrmTwo::TfrmTwo() : TForm(QStringLiteral("frmTwo"))
{
    setDesign(QStringLiteral("Form Two"), 309, 251, FormPosition::ScreenCenter, QStringLiteral("Tahoma"), 13);

    // The panel starts at x -8 and is 317 wide, so it ends at 309, the width given to setDesign.
    Panel1 = makePanel(this, QStringLiteral("Panel1"), -8, 0, 317, 41, QStringLiteral("Second Form"));
    Panel1->setFont(fontOf(this, 24, true));
    btnLoadForm1 = makeButton(this, QStringLiteral("btnLoadForm1"), 112, 160, 91, 25, QStringLiteral("Load Form 1"));
    edtValueTwo = makeEdit(this, QStringLiteral("edtValueTwo"), 96, 88, 121, 24, QStringLiteral("Two"));

    bindClick(btnLoadForm1, this, &TfrmTwo::btnLoadForm1Click);
}

void TfrmTwo::btnLoadForm1Click(QObject*)
{
    // Hiding keeps the form and its text, so the next Load Form 2 shows it again with the same
    // text.
    frmOne->Show();
    Hide();
}
