/*
 * Builds the problem generator window and handles its three buttons. Make list walks a fixed grid
 * of whole-number coefficients and asks TQuadratic whether each equation has real and rational
 * roots. It fills the list box with lines of equation text, a tab and the roots, for the type
 * chosen in the radio group. Shuffle list exchanges random pairs of those lines in place, and Save
 * writes them in the order shown, so a shuffled file needs Shuffle list before Save.
 */
#include "MainForm.h"

#include "Binding.h"
#include "Choices.h"
#include "Controls.h"
#include "Image.h"
#include "ListBox.h"
#include "Picture.h"
#include "QuadraticClass.h"
#include "Random.h"
#include "TextFile.h"

#include <QPushButton>

// Global pointer to the window, set when the application creates the form; the tests reach every
// control through it.
TForm1* Form1 = nullptr;

TForm1::TForm1() : TForm(QStringLiteral("Form1"))
{
    setDesign(QStringLiteral("Help the mathematics teacher"), 480, 203, FormPosition::Default,
              QStringLiteral("Tahoma"), 11);

    Label1 = makeLabel(this, QStringLiteral("Label1"), 16, 16, QStringLiteral("Quadratic equations: "));
    Label1->setFont(fontNamed(QStringLiteral("Verdana"), 19, true));
    Label1->adjustSize();
    Label3 = makeLabel(this, QStringLiteral("Label3"), 88, 45,
                       QStringLiteral("problem and answer generator"));

    Image1 = makeControl<TImage>(this, QStringLiteral("Image1"), 256, 8, 216, 74);
    Image1->setStretch(true);
    Image1->setPicture(loadImage(QStringLiteral(":/rootdrill/QuadraticFormula.png")));

    // No item is selected at start (ItemIndex is -1), so Make list adds nothing until a type is
    // chosen.
    rgpType = makeControl<TRadioGroup>(this, QStringLiteral("rgpType"), 8, 86, 113, 109);
    rgpType->setTitle(QStringLiteral("Select problem types"));
    rgpType->Items.Add(QStringLiteral("Rational roots"));
    rgpType->Items.Add(QStringLiteral("Irrational roots"));

    btnMakeList = makeButton(this, QStringLiteral("btnMakeList"), 136, 86, 75, 25,
                             QStringLiteral("Make list"));
    btnShuffleList = makeButton(this, QStringLiteral("btnShuffleList"), 136, 117, 75, 25,
                                QStringLiteral("Shuffle List"));
    btnSave = makeButton(this, QStringLiteral("btnSave"), 136, 170, 75, 25, QStringLiteral("Save "));

    // Label2 lies under the list box, which hides it.
    Label2 = makeLabel(this, QStringLiteral("Label2"), 232, 112, QStringLiteral("Label2"));
    lstOutput = makeControl<TListBox>(this, QStringLiteral("lstOutput"), 217, 88, 255, 107);
    lstOutput->setItemHeight(13);
    lstOutput->setTabWidth(35);

    bindClick(btnMakeList, this, &TForm1::btnMakeListClick);
    bindClick(btnShuffleList, this, &TForm1::btnShuffleListClick);
    bindClick(btnSave, this, &TForm1::btnSaveClick);
}

void TForm1::btnMakeListClick(QObject*)
{
    // a and c run from -4 to 4, and b from -17 to 17, which is iLimit*iLimit+1 either side of
    // zero.
    const int iLimit = 4;
    lstOutput->Items.Clear();
    for (int a = -iLimit; a <= iLimit; ++a) {
        for (int b = -(iLimit * iLimit + 1); b <= iLimit * iLimit + 1; ++b) {
            for (int c = -iLimit; c <= iLimit; ++c) {
                // Skipping zero coefficients also keeps calculateRoots from dividing by 2a = 0,
                // and leaves 8 × 34 × 8 = 2176 equations to test.
                if (a == 0 || b == 0 || c == 0)
                    continue;
                const TQuadratic quadratic(a, b, c);
                // This test must come first, because hasRationalRoots and calculateRoots both
                // raise EInvalidOp on a negative discriminant; at most |17² + 4·4·4| = 353, so
                // discriminant never overflows here.
                if (!quadratic.hasRealRoots())
                    continue;
                const bool bRational = quadratic.hasRationalRoots();
                // Index 0 keeps the 216 rational-root equations and index 1 the 1712 irrational
                // ones; any other index, such as -1, keeps none.
                if ((rgpType->ItemIndex() == 0 && bRational)
                    || (rgpType->ItemIndex() == 1 && !bRational))
                    lstOutput->Items.Add(quadratic.tostring() + u'\t' + quadratic.calculateRoots());
            }
        }
    }
}

void TForm1::btnShuffleListClick(QObject*)
{
    const int iCount = lstOutput->Items.Count();
    // Makes 1001 exchanges of two positions drawn independently; when p equals q, that step
    // changes nothing.
    for (int i = 1; i <= 1001; ++i) {
        const int p = Random(iCount);
        const int q = Random(iCount);
        // Reading both items first raises the list-index error for a position outside the list.
        const QString sAtP = lstOutput->Items.Strings(p);
        const QString sAtQ = lstOutput->Items.Strings(q);
        // The text is rewritten in place through item(), so the list keeps the same lines, only
        // reordered.
        lstOutput->item(p)->setText(sAtQ);
        lstOutput->item(q)->setText(sAtP);
    }
}

void TForm1::btnSaveClick(QObject*)
{
    QStringList lItems;
    for (int i = 0; i < lstOutput->Items.Count(); ++i)
        lItems << lstOutput->Items.Strings(i);
    // Writes into the current folder; per the tests, lines end in CR LF with one byte per
    // character, and a failed write shows an error box and leaves the earlier file as it was.
    saveTextLines(QStringLiteral("QuadEqn.txt"), lItems);
}
