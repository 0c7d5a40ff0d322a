/*
 * Builds the traffic-violations window in code: a title label, an editable owners grid bound by
 * name to dmoViolations' dsOwners, and five question buttons that follow the grid in the tab
 * order. Every handler works on the data module's single qryOwners. The show handler and four of
 * the buttons swap its SQL and open it as a listing, and the fifth runs a DELETE through ExecSQL.
 * Because the grid shows whatever dsOwners' dataset holds, each call changes what the grid lists,
 * and the global dmoViolations must exist by the time the form is shown.
 */
#include "MainForm.h"

#include "ADOQuery.h"
#include "Binding.h"
#include "Controls.h"
#include "DBGrid.h"
#include "Label.h"
#include "dmoViolations.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

// The global handle to the window; it stays null until it is assigned.
TForm1* Form1 = nullptr;

TForm1::TForm1() : TForm(QStringLiteral("Form1"))
{
    setDesign(QStringLiteral("Traffic Violations"), 818, 279, FormPosition::Default,
              QStringLiteral("Tahoma"), 11);

    Label1 = makeDesignLabel(this, QStringLiteral("Label1"), 24, 32, 176, 25, QStringLiteral("Traffic violations"));
    // fitLabel runs after the larger font is set, so the label's size follows that font.
    Label1->setFont(fontOf(this, 21, true));
    fitLabel(Label1);

    dbgOwners = makeControl<TDBGrid>(this, QStringLiteral("dbgOwners"), 168, 80, 633, 184);
    dbgOwners->setTitleFont(fontOf(this, 11));
    dbgOwners->setEditingAllowed(true);
    dbgOwners->setTabKeyNavigation(true);
    dbgOwners->horizontalHeader()->setSectionsClickable(true);
    dbgOwners->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The grid binds by module and source name, not by pointer, so the data module may be created
    // after the form.
    dbgOwners->setDataSource(QStringLiteral("dmoViolations"), QStringLiteral("dsOwners"));

    btn31 = makeButton(this, QStringLiteral("btn31"), 24, 80, 105, 25, QStringLiteral("Question 3.1"));
    btn32 = makeButton(this, QStringLiteral("btn32"), 24, 119, 105, 25, QStringLiteral("Question 3.2"));
    btn33 = makeButton(this, QStringLiteral("btn33"), 24, 160, 105, 25, QStringLiteral("Question 3.3"));
    btn34 = makeButton(this, QStringLiteral("btn34"), 24, 200, 105, 25, QStringLiteral("Question 3.4"));
    btn35 = makeButton(this, QStringLiteral("btn35"), 24, 239, 105, 25, QStringLiteral("Qusetion 3.5"));
    // Tab goes from the grid through the buttons from top to bottom.
    setTabOrder(dbgOwners, btn31);
    setTabOrder(btn31, btn32);
    setTabOrder(btn32, btn33);
    setTabOrder(btn33, btn34);
    setTabOrder(btn34, btn35);

    bindFormEvent(this, FormEvent::Show, &TForm1::FormShow);
    bindClick(btn31, this, &TForm1::btn31Click);
    bindClick(btn32, this, &TForm1::btn32Click);
    bindClick(btn33, this, &TForm1::btn33Click);
    bindClick(btn34, this, &TForm1::btn34Click);
    bindClick(btn35, this, &TForm1::btn35Click);
}

void TForm1::openOwners(const QString& sSqlQuery)
{
    // Replaces the query's text and opens it. The grid follows, since dsOwners' dataset is
    // qryOwners.
    dmoViolations->qryOwners->SQL.setText(sSqlQuery);
    dmoViolations->qryOwners->Open();
}

void TForm1::FormShow(QObject*)
{
    openOwners(QStringLiteral("Select * FROM tblOwners"));
}

void TForm1::btn31Click(QObject*)
{
    openOwners(QStringLiteral("SELECT * FROM tblOwners ORDER BY surname DESC"));
}

void TForm1::btn32Click(QObject*)
{
    // The double-quoted strings are text values joined into a "Surname, F." value. YEAR(DoB) >=
    // 1993 keeps owners born on 1 January 1993 and leaves out 31 December 1992.
    openOwners(QStringLiteral(
        R"(SELECT Surname + ", " + LEFT(FirstName, 1) + "." AS Owner, DoB FROM tblOwners WHERE YEAR(DoB) >= 1993)"));
}

void TForm1::btn33Click(QObject*)
{
    // ROUND to 0 places rounds halves to even, so an average of 82.5 gives 82 and 83.5 gives 84.
    openOwners(QStringLiteral(
        "SELECT Location,ROUND(AVG(SpeedCaptured), 0) AS AverageSpeed FROM tblViolations GROUP BY Location"));
}

void TForm1::btn34Click(QObject*)
{
    // The WHERE pairs owners with their violations, so owners without violations drop out.
    // Grouping by surname alone counts owners who share a surname together.
    openOwners(QStringLiteral(
        "SELECT O.Surname, COUNT(V.ViolationID) AS ViolationCount FROM tblOwners O, tblViolations V "
        "WHERE O.OwnerID = V.OwnerID GROUP BY O.Surname"));
}

void TForm1::btn35Click(QObject*)
{
    // ExecSQL runs the DELETE without opening a result, and the grid is left empty. A second press
    // matches no rows and changes nothing.
    dmoViolations->qryOwners->SQL.setText(QStringLiteral(
        R"(DELETE FROM tblOwners WHERE OwnerID = "2948918490" OR OwnerID = "9867398476")"));
    dmoViolations->qryOwners->ExecSQL();
}
