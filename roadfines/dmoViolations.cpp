/*
 * Builds the data module the main form works through: a connection to TrafficViolations.mdb, the
 * owners query on that connection, and the data source the grid binds to. The connection is set to
 * open while the module is created.
 */
#include "dmoViolations.h"

#include "ADOConnection.h"
#include "ADOQuery.h"
#include "DataSource.h"

#include <QDir>

TdmoViolations* dmoViolations = nullptr;

namespace {

// The database's place is a setting of the deployment; left empty, it is the working folder.
QString deployedFile(const QString& fileName)
{
    const QString folder = QStringLiteral(LESSON_DATA_DIR);
    // With an empty LESSON_DATA_DIR the bare file name is used, which resolves against the working
    // folder.
    return folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
}

} // namespace

TdmoViolations::TdmoViolations() : TDataModule(QStringLiteral("dmoViolations"))
{
    ADOConnection1 = new TADOConnection(this, QStringLiteral("ADOConnection1"));
    ADOConnection1->setConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=%1;"
                       "Mode=Share Deny None;Jet OLEDB:Engine Type=5;"
                       "Jet OLEDB:Database Locking Mode=1;")
            .arg(deployedFile(QStringLiteral("TrafficViolations.mdb"))));
    ADOConnection1->setLoginPrompt(false);
    ADOConnection1->setDesignConnected();

    qryOwners = new TADOQuery(this, QStringLiteral("qryOwners"));
    qryOwners->setConnection(ADOConnection1);
    // This first text lists every owner; the form's show handler replaces it.
    qryOwners->SQL.setText(QStringLiteral("Select  *  From tblOwners; "));

    dsOwners = new TDataSource(this, QStringLiteral("dsOwners"));
    dsOwners->setDataSet(qryOwners);
}
