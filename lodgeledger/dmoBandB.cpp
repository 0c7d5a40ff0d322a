/*
 * Builds the data module that holds the guest-house database connection, the shared query and the
 * data source that the grid binds to. The connection string points at BandB.mdb inside
 * LESSON_DATA_DIR, or at the bare file name when that setting is empty. The query starts out as a
 * listing of all clients.
 */
#include "dmoBandB.h"

#include "ADOConnection.h"
#include "ADOQuery.h"
#include "DataSource.h"

#include <QDir>

TdmoBandB* dmoBandB = nullptr;

namespace {

// The database's place is a setting of the deployment; left empty, it is the working folder.
QString deployedFile(const QString& fileName)
{
    const QString folder = QStringLiteral(LESSON_DATA_DIR);
    return folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
}

} // namespace

TdmoBandB::TdmoBandB() : TDataModule(QStringLiteral("dmoBandB"))
{
    conBandB = new TADOConnection(this, QStringLiteral("conBandB"));
    conBandB->setConnectionString(
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=%1;"
                       "Mode=Share Deny None;Jet OLEDB:Engine Type=5;"
                       "Jet OLEDB:Database Locking Mode=1;")
            .arg(deployedFile(QStringLiteral("BandB.mdb"))));
    conBandB->setLoginPrompt(false);
    // The lodgeledger tests expect Connected() to be true right after the module is created,
    // before any button is pressed.
    conBandB->setDesignConnected();

    qryQuery = new TADOQuery(this, QStringLiteral("qryQuery"));
    qryQuery->setConnection(conBandB);
    qryQuery->SQL.setText(QStringLiteral("SELECT * FROM tblClients"));

    sorQuery = new TDataSource(this, QStringLiteral("sorQuery"));
    sorQuery->setDataSet(qryQuery);
}
