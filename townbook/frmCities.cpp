/*
 * Builds the towns window: a grid bound to CitiesDM's sorCities and four buttons, each wired to a
 * handler. "Show all" only opens a listing of cities. Insert, update and delete each run one fixed
 * change through the shared qryCities and then list a table, using changeThenList. Every handler
 * reaches the query through the global CitiesDM, so the data module must exist before any button
 * is pressed.
 */
#include "frmCities.h"

#include "ADOQuery.h"
#include "Binding.h"
#include "CitiesDM.h"
#include "Controls.h"
#include "DBGrid.h"

#include <QPushButton>

TfrmCities* frmCities = nullptr;

TfrmCities::TfrmCities() : TForm(QStringLiteral("frmCities"))
{
    setDesign(QStringLiteral("Cities in South Africa"), 790, 406, FormPosition::ScreenCenter,
              QStringLiteral("Tahoma"), 13);

    dbgCitieData = makeControl<TDBGrid>(this, QStringLiteral("dbgCitieData"), 8, 8, 774, 281);
    dbgCitieData->setTitleFont(fontOf(this, 13));
    // The grid names the module and the source instead of holding pointers, which lets the form be
    // created before CitiesDM, as main does.
    dbgCitieData->setDataSource(QStringLiteral("CitiesDM"), QStringLiteral("sorCities"));

    btnAll = makeButton(this, QStringLiteral("btnAll"), 16, 304, 121, 33, QStringLiteral("Show all towns"));
    btnInsert = makeButton(this, QStringLiteral("btnInsert"), 160, 304, 121, 33,
                           QStringLiteral("Insert town/city"));
    btnUpdate = makeButton(this, QStringLiteral("btnUpdate"), 304, 304, 121, 33,
                           QStringLiteral("Update Population"));
    btnDelete = makeButton(this, QStringLiteral("btnDelete"), 448, 304, 105, 33,
                           QStringLiteral("Delete Cities"));
    setTabOrder(dbgCitieData, btnAll);
    setTabOrder(btnAll, btnInsert);
    setTabOrder(btnInsert, btnUpdate);
    setTabOrder(btnUpdate, btnDelete);

    bindClick(btnAll, this, &TfrmCities::btnAllClick);
    bindClick(btnInsert, this, &TfrmCities::btnInsertClick);
    bindClick(btnUpdate, this, &TfrmCities::btnUpdateClick);
    bindClick(btnDelete, this, &TfrmCities::btnDeleteClick);
}

// A change the database rejects ends the handler before the listing, so the grid stays empty.
void TfrmCities::changeThenList(const QString& sChange, const QString& sListing)
{
    // Both statements go through the one shared query, and SQL is cleared before each new text.
    // ExecSQL runs the change without a result set, and Open then fills the grid with the listing.
    TADOQuery* query = CitiesDM->qryCities;
    query->SQL.Clear();
    query->SQL.setText(sChange);
    query->ExecSQL();
    query->SQL.Clear();
    query->SQL.setText(sListing);
    query->Open();
}

void TfrmCities::btnAllClick(QObject*)
{
    // A listing only, so there is no ExecSQL step.
    CitiesDM->qryCities->SQL.setText(QStringLiteral("SELECT * FROM cities"));
    CitiesDM->qryCities->Open();
}

void TfrmCities::btnInsertClick(QObject*)
{
    // The town number 12680 is fixed, so a second press inserts the same key, which the database
    // rejects.
    changeThenList(QStringLiteral(R"(INSERT INTO cities VALUES (12680, "Willowdon", -31.324795, 26.663102, 11))"),
                   QStringLiteral("SELECT * FROM cities"));
}

void TfrmCities::btnUpdateClick(QObject*)
{
    // Lists provinces, not cities, so the grid switches to the provinces' columns. A second press
    // sets the same value again.
    changeThenList(QStringLiteral("UPDATE provinces SET population = 14717000  WHERE province_ID = 6"),
                   QStringLiteral("SELECT * FROM provinces"));
}

void TfrmCities::btnDeleteClick(QObject*)
{
    // A second press finds no row 6800. It deletes nothing, raises no error, and still lists the
    // cities.
    changeThenList(QStringLiteral("DELETE FROM cities WHERE ID = 6800"),
                   QStringLiteral("SELECT * FROM cities"));
}
