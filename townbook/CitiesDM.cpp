/*
 * Builds the towns data module: an ADO connection to Cities.mdb with no login prompt, a query on
 * that connection, and a data source over the query. The form's grid finds the data source by
 * module and component name.
 */
#include "CitiesDM.h"

#include "ADOConnection.h"
#include "ADOQuery.h"
#include "DataSource.h"

TCitiesDM* CitiesDM = nullptr;

TCitiesDM::TCitiesDM() : TDataModule(QStringLiteral("CitiesDM"))
{
    conCities = new TADOConnection(this, QStringLiteral("conCities"));
    conCities->setConnectionString(QStringLiteral(
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=Cities.mdb;Mode=ReadWrite;Persist Security Info=False;"));
    conCities->setLoginPrompt(false);
    conCities->setDesignConnected();

    qryCities = new TADOQuery(this, QStringLiteral("qryCities"));
    qryCities->setConnection(conCities);

    sorCities = new TDataSource(this, QStringLiteral("sorCities"));
    sorCities->setDataSet(qryCities);
}
