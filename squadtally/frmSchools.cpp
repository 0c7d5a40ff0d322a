#include "frmSchools.h"

#include "Binding.h"
#include "Controls.h"
#include "DialogHost.h"
#include "LineList.h"
#include "Picture.h"
#include "Random.h"
#include "Schools.h"
#include "SysUtils.h"

#include <QGroupBox>
#include <QPushButton>
#include <QIcon>
#include <QPixmap>

TfrmSchools* frmSchools = nullptr;

namespace {

// Qt's own close picture, the one its style shows when the desktop has no icon theme. Asked
// of the style, it would first be looked for in every icon theme folder, and a picture read
// by file name makes Qt open every image plugin to guess its format: together they took
// longer than building the rest of this window.
QIcon closeIcon()
{
    QIcon icon;
    for (int size : {16, 32, 128})
        icon.addPixmap(QPixmap::fromImage(
            loadImage(QStringLiteral(":/qt-project.org/styles/commonstyle/images/standardbutton-close-%1.png").arg(size))));
    return icon;
}

QGroupBox* makeGroupBox(QWidget* parent, const QString& name, QRect place, const QString& caption)
{
    auto* box = makeControl<QGroupBox>(parent, name, place.left(), place.top(), place.width(),
                                       place.height());
    box->setTitle(caption);
    prepareGroupBoxFrame();
    return box;
}

} // namespace

TfrmSchools::TfrmSchools() : TForm(QStringLiteral("frmSchools"))
{
    setDesign(QStringLiteral("School participation"), 490, 411, FormPosition::DesktopCenter,
              QStringLiteral("Tahoma"), 11);

    // A close button: pressing it closes the window, which ends the program.
    BitBtn1 = makeButton(this, QStringLiteral("BitBtn1"), 288, 378, 75, 25, QStringLiteral("&Close"));
    BitBtn1->setIcon(closeIcon());
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);

    redOutput = makeControl<TRichEdit>(this, QStringLiteral("redOutput"), 199, 18, 266, 343);
    redOutput->setFont(fontOf(this, 11));

    GroupBox1 = makeGroupBox(this, QStringLiteral("GroupBox1"), {8, 18, 185, 79},
                             QStringLiteral("Q 3.1 Display Schools"));
    btnDisplay = makeButton(GroupBox1, QStringLiteral("btnDisplay"), 16, 32, 145, 25,
                            QStringLiteral("Display Information"));
    GroupBox2 = makeGroupBox(this, QStringLiteral("GroupBox2"), {8, 103, 185, 82},
                             QStringLiteral("Q 3.2 Sorted Lists"));
    btnSort = makeButton(GroupBox2, QStringLiteral("btnSort"), 16, 32, 145, 25,
                         QStringLiteral("Show Sorted List"));
    GroupBox3 = makeGroupBox(this, QStringLiteral("GroupBox3"), {8, 191, 185, 82},
                             QStringLiteral("Q 3.3 School Codes"));
    btnCode = makeButton(GroupBox3, QStringLiteral("btnCode"), 16, 33, 145, 25,
                         QStringLiteral("Generate School Codes"));
    GroupBox4 = makeGroupBox(this, QStringLiteral("GroupBox4"), {8, 279, 185, 82},
                             QStringLiteral("Q 3.4 Search "));
    btnSearch = makeButton(GroupBox4, QStringLiteral("btnSearch"), 16, 34, 145, 25,
                           QStringLiteral("Search Specific School"));

    setTabOrder(BitBtn1, redOutput);
    setTabOrder(redOutput, btnDisplay);
    setTabOrder(btnDisplay, btnSort);
    setTabOrder(btnSort, btnCode);
    setTabOrder(btnCode, btnSearch);

    bindFormEvent(this, FormEvent::Activate, &TfrmSchools::FormActivate);
    bindClick(btnDisplay, this, &TfrmSchools::btnDisplayClick);
    bindClick(btnSort, this, &TfrmSchools::btnSortClick);
    bindClick(btnCode, this, &TfrmSchools::btnCodeClick);
    bindClick(btnSearch, this, &TfrmSchools::btnSearchClick);
}

void TfrmSchools::FormActivate(QObject*)
{
    // One stop, so that the counts and codes after the tab line up in one column.
    redOutput->setTabStops({120});
}

void TfrmSchools::DisplaySchools(const QString& sHeading)
{
    redOutput->Lines.Add(sHeading + u'\r');
    for (std::size_t i = 0; i < arrSchools.size(); ++i)
        redOutput->Lines.Add(arrSchools[i] + u'\t' + IntToStr(arrGymnasts[i]));
}

QString TfrmSchools::GenerateCode(const QString& sName)
{
    QString sCode = sName.left(1);
    for (qsizetype i = 0; i + 1 < sName.size(); ++i) {
        if (sName[i] == u' ')
            sCode += sName[i + 1];
    }
    // Always three digits: 100 to 999.
    return sCode + IntToStr(Random(900) + 100);
}

void TfrmSchools::btnDisplayClick(QObject*)
{
    // Not cleared first: a second press adds a second block under the first.
    DisplaySchools(QStringLiteral("The schools participating:"));
    redOutput->Lines.Add(u'\r' + QStringLiteral("The total number of gymnasts: ") + u'\t'
                         + IntToStr(TotalGymnasts()));
}

void TfrmSchools::btnSortClick(QObject*)
{
    SortSchoolsByGymnasts();
    redOutput->Lines.Clear();
    DisplaySchools(QStringLiteral("The schools in order of number of gymnasts"));
}

void TfrmSchools::btnCodeClick(QObject*)
{
    redOutput->Lines.Clear();
    redOutput->Lines.Add(QStringLiteral("The codes for the schools:") + u'\r');
    for (const QString& sName : arrSchools)
        redOutput->Lines.Add(sName + u'\t' + GenerateCode(sName));
}

void TfrmSchools::btnSearchClick(QObject*)
{
    redOutput->Lines.Clear();
    // Cancel gives the empty default text, which matches no school.
    const QString sName = InputBox(QStringLiteral("Search"),
                                   QStringLiteral("Enter the name of the school:"), QString());
    for (std::size_t i = 0; i < arrSchools.size(); ++i) {
        if (SameSchoolName(sName, arrSchools[i])) {
            redOutput->Lines.Add(sName + QStringLiteral(" has ") + IntToStr(arrGymnasts[i])
                                 + QStringLiteral(" learners competing"));
            return;
        }
    }
    redOutput->Lines.Add(sName + QStringLiteral(" was not found"));
}
