/*
 * Checks how a connection opens and fails. A missing file or one that is no database is refused at
 * Open without being created or changed. A designer's provider connection string is understood,
 * Mode=Read refuses writes, and components marked active in a design open through their data
 * module's openers. Every test uses the DataTest fixture's con, qry and work directory, and errors
 * arrive as EOleException with a message naming what is wrong.
 */
#include "DataFixture.h"
#include "Exceptions.h"
#include "Form.h"

#include <QFile>

TEST_F(DataTest, MissingFileIsNamedAndNeverCreated)
{
    // connect only names the file; nothing is opened until con.Open below.
    connect(QStringLiteral("nowhere.mdb"));
    try {
        con.Open();
        FAIL() << "opened a missing file";
    } catch (const EOleException& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("nowhere.mdb"))) << e.message().toStdString();
    }
    EXPECT_FALSE(con.Connected());
    // A failed open must not leave an empty database behind.
    EXPECT_FALSE(QFile::exists(work.filePath(QStringLiteral("nowhere.mdb"))));
    // A query on it fails the same way and stays closed.
    qry.SQL.setText(QStringLiteral("SELECT * FROM music"));
    // qry shares con, so opening it tries the connection again and throws the same kind of error.
    EXPECT_THROW(qry.Open(), EOleException);
    EXPECT_FALSE(qry.Active());
}

TEST_F(DataTest, FileThatIsNoDatabaseFailsAtOpen)
{
    // Both must be refused: text that is no database, and an empty file, which SQLite itself would
    // open as an empty database.
    for (const QByteArray& contents : {QByteArray("ID,Name\r\n1,Ann\r\n"), QByteArray()}) {
        work.writeFile(QStringLiteral("bad.mdb"), contents);
        connect(QStringLiteral("bad.mdb"));
        try {
            con.Open();
            FAIL() << "opened a file that is no database";
        } catch (const EOleException& e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String("Unrecognized database format")))
                << e.message().toStdString();
        }
        // A refused file must keep its bytes unchanged.
        EXPECT_EQ(work.readFile(QStringLiteral("bad.mdb")), contents);
    }
}

TEST_F(DataTest, ConnectionStringAsTheDesignsGiveIt)
{
    makeDatabase(QStringLiteral("music.mdb"), "CREATE TABLE music (song TEXT); INSERT INTO music VALUES ('SOS');");
    // The Data Source ".\music.mdb" must resolve into the work directory, as the next check shows,
    // and the other keys must not stop the open.
    con.setConnectionString(QStringLiteral(
        "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=.\\music.mdb;Mode=Share Deny None;"
        "Jet OLEDB:System database=\"\";Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1;"
        "Jet OLEDB:Database Password=\"\";Jet OLEDB:Don't Copy Locale on Compact=False"));
    EXPECT_EQ(con.databasePath(), work.filePath(QStringLiteral("music.mdb")));
    qry.setConnection(&con);
    open(QStringLiteral("SELECT * FROM music"));   // the query opens the connection
    EXPECT_TRUE(con.Connected());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("SOS")});

    // Closing the connection closes the datasets on it.
    con.Close();
    EXPECT_FALSE(qry.Active());
}

TEST_F(DataTest, ReadOnlyModeRefusesChanges)
{
    makeDatabase(QStringLiteral("t.mdb"), "CREATE TABLE t (a INTEGER);");
    // With Mode=Read the INSERT throws, and scalar, reading the file directly, finds no row
    // written.
    con.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=t.mdb;Mode=Read"));
    qry.setConnection(&con);
    qry.SQL.setText(QStringLiteral("INSERT INTO t VALUES (1)"));
    EXPECT_THROW(qry.ExecSQL(), EOleException);
    EXPECT_EQ(scalar(QStringLiteral("t.mdb"), "SELECT count(*) FROM t").toInt(), 0);
}

// A design that marks the connection connected and the query active opens both while the
// data module is created, each failure on its own.
TEST_F(DataTest, DesignActiveComponentsOpenWithTheirModule)
{
    makeDatabase(QStringLiteral("Cities.mdb"), "CREATE TABLE cities (ID INTEGER); INSERT INTO cities VALUES (1);");
    TDataModule module(QStringLiteral("CitiesDM"));
    auto* connection = new TADOConnection(&module, QStringLiteral("conCities"));
    connection->setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=Cities.mdb;"));
    // The design flags queue openers on the module instead of opening now, so nothing is connected
    // until those openers run.
    connection->setDesignConnected();
    auto* query = new TADOQuery(&module, QStringLiteral("qryCities"));
    query->setConnection(connection);
    query->SQL.setText(QStringLiteral("SELECT * FROM cities"));
    query->setDesignActive();
    ASSERT_EQ(module.openers().size(), 2u);
    EXPECT_FALSE(connection->Connected());
    // Running the queued openers connects the connection and fills the query.
    for (const auto& opener : module.openers())
        opener();
    EXPECT_TRUE(connection->Connected());
    EXPECT_EQ(query->RecordCount(), 1);

    connection->Close();
    // With the connection closed and pointed at a missing file, each opener throws by itself, the
    // query's as well.
    connection->setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=Gone.mdb;"));
    for (const auto& opener : module.openers())
        EXPECT_THROW(opener(), EOleException);
}

TEST_F(DataTest, ProviderMessagesNameWhatIsWrong)
{
    makeDatabase(QStringLiteral("music.mdb"), "CREATE TABLE music (year INTEGER);");
    connect(QStringLiteral("music.mdb"));
    struct Case {
        const char* statement;
        const char* message;
    };
    for (const Case& c : {Case{"SELECT * FROM musik", "The database has no table named 'musik'"},
                          Case{"SELECT * FROM music WHERE  > :number", "Syntax error in the SQL statement near '>'"},
                          Case{"SELECT * FROM music WHERE yeer = 1", "No column named 'yeer' in the tables of the SQL statement"},
                          Case{"SELECT * FROM music WHERE", "Syntax error: the SQL statement is incomplete"}}) {
        qry.SQL.setText(QString::fromLatin1(c.statement));
        // Only the :number statement has a parameter; giving it a value leaves its syntax as the
        // only fault.
        if (qry.Parameters.Count() > 0)
            qry.Parameters.Items(0).Value = 2000;
        try {
            qry.Open();
            ADD_FAILURE() << c.statement;
        } catch (const EOleException& e) {
            // The message must match the expected text exactly.
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
    }
}
