/*
 * Sets up the music data module: a connection to music.mdb in the working folder, a query over the
 * Music table with ten fixed field definitions, and a data source that hands the query's rows on.
 * The connection is configured here but not opened, so creating the module cannot fail on a
 * missing or unreadable file.
 */
#include "dmoMusic.h"

#include "ADOConnection.h"
#include "ADOQuery.h"
#include "DataSource.h"

TdmoMusic* dmoMusic = nullptr;

TdmoMusic::TdmoMusic() : TDataModule(QStringLiteral("dmoMusic"))
{
    dbMusicConnect = new TADOConnection(this, QStringLiteral("dbMusicConnect"));
    // The data source path is relative, so it resolves against the working folder; Share Deny None
    // lets other readers open the same file while this connection holds it.
    dbMusicConnect->setConnectionString(QStringLiteral(
        "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=.\\music.mdb;"
        "Mode=Share Deny None;Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1;"));
    // With no login prompt, opening the query never stops to wait on a login dialog.
    dbMusicConnect->setLoginPrompt(false);

    qryMusic = new TADOQuery(this, QStringLiteral("qryMusic"));
    qryMusic->setConnection(dbMusicConnect);
    // This statement lists every song when the form is first shown; searches replace the text.
    qryMusic->SQL.setText(QStringLiteral("SELECT * FROM Music;"));
    // Every statement the form runs returns these ten columns; the numbers show two decimals.
    const QString sTwoDecimals = QStringLiteral("#.00");
    qryMusic->addFieldDef({QStringLiteral("ID"), FieldKind::AutoInc, {}, true});
    qryMusic->addFieldDef({QStringLiteral("artist"), FieldKind::String});
    qryMusic->addFieldDef({QStringLiteral("album"), FieldKind::String});
    qryMusic->addFieldDef({QStringLiteral("song"), FieldKind::String});
    qryMusic->addFieldDef({QStringLiteral("genre"), FieldKind::String});
    qryMusic->addFieldDef({QStringLiteral("year"), FieldKind::Integer});
    // The #.00 format drops a leading zero, so 0.25 shows as .25, 0 as .00 and -0.5 as -.50.
    qryMusic->addFieldDef({QStringLiteral("duration"), FieldKind::Float, sTwoDecimals});
    qryMusic->addFieldDef({QStringLiteral("popularity"), FieldKind::Float, sTwoDecimals});
    qryMusic->addFieldDef({QStringLiteral("loudness"), FieldKind::Float, sTwoDecimals});
    qryMusic->addFieldDef({QStringLiteral("beats_per_minute"), FieldKind::Float, sTwoDecimals});

    // The data source wraps the query so that a grid can be bound to it.
    dsMusic = new TDataSource(this, QStringLiteral("dsMusic"));
    dsMusic->setDataSet(qryMusic);
}
