/*
 * Builds the payments data module: a connection to the database file, a table on its Payments
 * table that uses that connection, and a data source on that table, which the form's grid names.
 * The connection is set up and marked to open before the table that depends on it is marked
 * active.
 */
#include "dbmCoinrill.h"

#include "ADOConnection.h"
#include "ADOTable.h"
#include "DataSource.h"

#include <QDir>

TdbmCoinrill* dbmCoinrill = nullptr;

QString coinrillConnectionString()
{
    const QString folder = QStringLiteral(LESSON_DATA_DIR);
    // With no folder set, only the bare file name is used, so the file is looked up relative to
    // the working folder.
    const QString file = folder.isEmpty() ? QStringLiteral("Coinrill.mdb")
                                          : QDir(folder).filePath(QStringLiteral("Coinrill.mdb"));
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file
           + QStringLiteral(";Mode=ReadWrite;Persist Security Info=False");
}

TdbmCoinrill::TdbmCoinrill() : TDataModule(QStringLiteral("dbmCoinrill"))
{
    conCoinrill = new TADOConnection(this, QStringLiteral("conCoinrill"));
    conCoinrill->setConnectionString(coinrillConnectionString());
    conCoinrill->setLoginPrompt(false);
    conCoinrill->setDesignConnected();

    tblCoinrill = new TADOTable(this, QStringLiteral("tblCoinrill"));
    tblCoinrill->setConnection(conCoinrill);
    tblCoinrill->setTableName(QStringLiteral("Payments"));
    tblCoinrill->setDesignActive();

    sorCoinrill = new TDataSource(this, QStringLiteral("sorCoinrill"));
    sorCoinrill->setDataSet(tblCoinrill);
}
