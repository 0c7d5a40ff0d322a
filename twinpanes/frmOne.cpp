/*
 * Builds the first window and its button handler, which shows frmTwo and swaps the two edit texts
 * between the windows. The handler reaches frmTwo through the global pointer, so frmTwo must exist
 * before the first click.
 */
#include "frmOne.h"

#include "frmTwo.h"

#include "Binding.h"
#include "Controls.h"

#include <QLineEdit>
#include <QPushButton>

TfrmOne* frmOne = nullptr;

TfrmOne::TfrmOne() : TForm(QStringLiteral("frmOne"))
{
    setDesign(QStringLiteral("Form One"), 309, 251, FormPosition::ScreenCenter, QStringLiteral("Tahoma"), 13);

    Panel1 = makePanel(this, QStringLiteral("Panel1"), -4, 0, 317, 41, QStringLiteral("First Form"));
    Panel1->setFont(fontOf(this, 24, true));
    edtValueOne = makeEdit(this, QStringLiteral("edtValueOne"), 96, 88, 121, 24, QStringLiteral("One"));
    btnLoadForm2 = makeButton(this, QStringLiteral("btnLoadForm2"), 112, 160, 91, 25, QStringLiteral("Load Form 2"));

    bindClick(btnLoadForm2, this, &TfrmOne::btnLoadForm2Click);
}

void TfrmOne::btnLoadForm2Click(QObject*)
{
    // After showing frmTwo, the swap turns "One" and "Two" into "Two" and "One", and a second
    // click swaps them back.
    frmTwo->Show();
    // Both texts are read before either is written; otherwise the second write would copy the new
    // value back.
    const QString sOne = edtValueOne->text();
    const QString sTwo = frmTwo->edtValueTwo->text();
    edtValueOne->setText(sTwo);
    frmTwo->edtValueTwo->setText(sOne);
}
