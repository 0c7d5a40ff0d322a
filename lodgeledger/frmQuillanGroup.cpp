/*
 * Builds the main window: a data grid bound by name to the module's sorQuery, and six buttons down
 * the right side. Each button's handler puts one fixed SQL statement into the shared qryQuery
 * through runStatement. Listings and totals are opened, so the grid shows their rows. Deletes,
 * updates and inserts are executed, which leaves the query with no result to show. dmoBandB must
 * exist before any click, because runStatement reads it through the global pointer.
 */
#include "frmQuillanGroup.h"

#include "ADOQuery.h"
#include "Binding.h"
#include "Controls.h"
#include "DBGrid.h"
#include "dmoBandB.h"

#include <QPushButton>

TfrmQuillanGroup* frmQuillanGroup = nullptr;

namespace {

// Open for statements that return rows, Execute for statements that change data.
enum class RunBy { Open, Execute };

// Every button clears the query first, so a failed statement leaves the grid empty.
void runStatement(const QString& sSqlQuery, RunBy runBy)
{
    TADOQuery* query = dmoBandB->qryQuery;
    query->SQL.Clear();
    query->SQL.setText(sSqlQuery);
    if (runBy == RunBy::Open)
        query->Open();
    else
        query->ExecSQL();
}

} // namespace

TfrmQuillanGroup::TfrmQuillanGroup() : TForm(QStringLiteral("frmQuillanGroup"))
{
    setDesign(QStringLiteral("Quillan Group"), 819, 426, FormPosition::Default,
              QStringLiteral("Tahoma"), 11);

    DBGrid1 = makeControl<TDBGrid>(this, QStringLiteral("DBGrid1"), 8, 8, 686, 409);
    DBGrid1->setTitleFont(fontOf(this, 11));
    // Bound by names rather than by pointer, because main creates this form before dmoBandB
    // exists.
    DBGrid1->setDataSource(QStringLiteral("dmoBandB"), QStringLiteral("sorQuery"));

    btnList = makeButton(this, QStringLiteral("btnList"), 700, 8, 111, 41, QStringLiteral("List"));
    btnMrDunmore = makeButton(this, QStringLiteral("btnMrDunmore"), 700, 55, 111, 41,
                              QStringLiteral("Mr Dunmore"));
    btnEnglish = makeButton(this, QStringLiteral("btnEnglish"), 700, 102, 111, 41,
                            QStringLiteral("English"));
    btnCost = makeButton(this, QStringLiteral("btnCost"), 700, 149, 111, 41, QStringLiteral("Cost"));
    btnDiscount = makeButton(this, QStringLiteral("btnDiscount"), 700, 196, 111, 41,
                             QStringLiteral("Discount"));
    btnBrankov = makeButton(this, QStringLiteral("btnBrankov"), 700, 243, 111, 41,
                            QStringLiteral("Brankov"));
    // The tab order runs from the grid through the buttons from top to bottom.
    setTabOrder(DBGrid1, btnList);
    setTabOrder(btnList, btnMrDunmore);
    setTabOrder(btnMrDunmore, btnEnglish);
    setTabOrder(btnEnglish, btnCost);
    setTabOrder(btnCost, btnDiscount);
    setTabOrder(btnDiscount, btnBrankov);

    bindClick(btnList, this, &TfrmQuillanGroup::btnListClick);
    bindClick(btnMrDunmore, this, &TfrmQuillanGroup::btnMrDunmoreClick);
    bindClick(btnEnglish, this, &TfrmQuillanGroup::btnEnglishClick);
    bindClick(btnCost, this, &TfrmQuillanGroup::btnCostClick);
    bindClick(btnDiscount, this, &TfrmQuillanGroup::btnDiscountClick);
    bindClick(btnBrankov, this, &TfrmQuillanGroup::btnBrankovClick);
}

void TfrmQuillanGroup::btnListClick(QObject*)
{
    const QString sSqlQuery = QStringLiteral("SELECT * FROM tblClients ORDER BY Surname, FName");
    runStatement(sSqlQuery, RunBy::Open);
}

void TfrmQuillanGroup::btnMrDunmoreClick(QObject*)
{
    const QString sSqlQuery = QStringLiteral(
        R"(SELECT FORMAT(SUM(SellingPrice), "Currency") AS TotalDue FROM tblOrders WHERE ClientNo = 1)");
    runStatement(sSqlQuery, RunBy::Open);
}

void TfrmQuillanGroup::btnEnglishClick(QObject*)
{
    // Removes every client whose Nationality is English. Because the statement is executed, the
    // grid is left empty afterwards.
    const QString sSqlQuery = QStringLiteral(R"(DELETE * FROM tblClients WHERE Nationality = "English")");
    runStatement(sSqlQuery, RunBy::Execute);
}

void TfrmQuillanGroup::btnCostClick(QObject*)
{
    const QString sSqlQuery = QStringLiteral(
        R"(SELECT Date, Category, Format(SellingPrice, "Currency") AS Selling_Price, )"
        R"(Format((SellingPrice / 125 * 100), "Currency") AS Cost FROM tblOrders WHERE ClientNo = 1)");
    runStatement(sSqlQuery, RunBy::Open);
}

void TfrmQuillanGroup::btnDiscountClick(QObject*)
{
    const QString sSqlQuery = QStringLiteral(
        "UPDATE tblOrders SET SellingPrice = (SellingPrice - 5) WHERE SellingPrice >= 30");
    runStatement(sSqlQuery, RunBy::Execute);
}

void TfrmQuillanGroup::btnBrankovClick(QObject*)
{
    const QString sSqlQuery = QStringLiteral(
        R"(INSERT INTO tblClients VALUES (22, "Mr", "Osric", "Brankov", "8103026142089", False, "Swedish"))");
    runStatement(sSqlQuery, RunBy::Execute);
}
