/*
 * Checks how yes/no columns are stored and compared. YesNoTest fills t.mdb with 1, -1, 0 and NULL,
 * and expects a writable connection to leave every yes as -1 and a read-only one to change
 * nothing. YesNoPathTest writes the same rows where the connection cannot or does not rewrite
 * them: through a separate sqlite3 connection, after opening, under a lock or read-only. It then
 * checks that each comparison still counts three yes rows and one no row. A further test checks
 * the values the sample files hold.
 */
#include "DataFixture.h"
#include "Exceptions.h"

// Yes is -1 in the file, as the engine stores it, also in files that another tool wrote with 1.
class YesNoTest : public DataTest {
protected:
    void SetUp() override
    {
        // Five rows: three yes (stored 1 or -1), one no and one NULL, which every count below
        // leaves out.
        makeDatabase(QStringLiteral("t.mdb"),
                     "CREATE TABLE clients (Name TEXT, Regular YESNO);"
                     "INSERT INTO clients VALUES ('A', 1), ('B', -1), ('C', 0), ('D', 1), ('E', NULL);");
    }

    // group_concat skips NULL, so the five rows give four values, in the order the table is
    // scanned.
    QString stored() { return scalar(QStringLiteral("t.mdb"), "SELECT group_concat(Regular, ' ') FROM clients").toString(); }
};

TEST_F(YesNoTest, ComparisonsGiveTheEnginesAnswers)
{
    connect(QStringLiteral("t.mdb"));
    // Regular = 1 finds nothing though two rows were written with 1, and NOT Regular counts only
    // C, since NOT applied to NULL stays NULL.
    const struct {
        const char* condition;
        int count;
    } cases[] = {
        {"Regular = True", 3}, {"Regular = -1", 3}, {"Regular = 1", 0},   {"Regular = False", 1},
        {"Regular = 0", 1},    {"Regular <> False", 3}, {"Regular", 3},    {"NOT Regular", 1},
    };
    for (const auto& c : cases) {
        open(QStringLiteral("SELECT COUNT(*) FROM clients WHERE %1").arg(QString::fromUtf8(c.condition)));
        EXPECT_EQ(rows(), QStringList{QString::number(c.count)}) << c.condition;
    }
}

TEST_F(YesNoTest, EveryWriteStoresMinusOne)
{
    connect(QStringLiteral("t.mdb"));
    con.Open();
    // Opening has already turned A's and D's 1 into -1; E's NULL stays out of the list.
    EXPECT_EQ(stored(), QStringLiteral("-1 -1 0 -1"));
    // C's 1, F's 2 and G's True must all be stored as -1, and H's 0 as 0.
    for (const char* sql : {"UPDATE clients SET Regular = 1 WHERE Name = 'C'", "INSERT INTO clients VALUES ('F', 2)",
                            "INSERT INTO clients VALUES ('G', True)", "INSERT INTO clients VALUES ('H', 0)"}) {
        qry.SQL.setText(QString::fromUtf8(sql));
        qry.ExecSQL();
    }
    open(QStringLiteral("SELECT * FROM clients WHERE Name = 'E'"));
    // An edit through the dataset rather than SQL must also store -1 for 1, so E becomes -1,
    // giving seven -1s and H's 0 in row order.
    qry.Edit();
    qry.FieldByName(QStringLiteral("Regular"))->setValue(1);
    qry.Post();
    EXPECT_EQ(stored(), QStringLiteral("-1 -1 -1 -1 -1 -1 -1 0"));
}

TEST_F(YesNoTest, AReadOnlyConnectionLeavesTheFileAsItIs)
{
    // With Mode=Read the count still sees all five rows, but the 1s stay in the file.
    con.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=t.mdb;Mode=Read"));
    qry.setConnection(&con);
    open(QStringLiteral("SELECT COUNT(*) FROM clients"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("5")});
    EXPECT_EQ(stored(), QStringLiteral("1 -1 0 1"));
}

TEST_F(DataTest, SampleDatabasesStoreYesAsMinusOne)
{
    // No connection is opened, so the files are checked as copied; a pair such as -1:5,0:4 means
    // five yes and four no, and any stored 1 would add a 1:n pair.
    const struct {
        const char* file;
        const char* yes;   // the yes/no column: the count of each stored value
        const char* counts;
    } samples[] = {
        {"BandB.mdb", "SELECT group_concat(n) FROM (SELECT Regular || ':' || COUNT(*) AS n FROM tblClients GROUP BY Regular)",
         "-1:5,0:4"},
        {"Health.mdb", "SELECT group_concat(n) FROM (SELECT Smoke || ':' || COUNT(*) AS n FROM Members GROUP BY Smoke)",
         "-1:5,0:9"},
        {"HealthBackup.mdb", "SELECT group_concat(n) FROM (SELECT Smoke || ':' || COUNT(*) AS n FROM Members GROUP BY Smoke)",
         "-1:5,0:10"},
    };
    for (const auto& s : samples) {
        work.copySample(QString::fromUtf8(s.file));
        EXPECT_EQ(scalar(QString::fromUtf8(s.file), s.yes).toString(), QString::fromUtf8(s.counts)) << s.file;
    }
    // The other samples have no yes/no column.
    for (const char* file : {"Coinrill.mdb", "TrafficViolations.mdb", "Cities.mdb", "music.mdb"}) {
        work.copySample(QString::fromUtf8(file));
        EXPECT_EQ(scalar(QString::fromUtf8(file),
                         "SELECT COUNT(*) FROM sqlite_schema AS m, pragma_table_info(m.name) AS p WHERE m.type = 'table'"
                         " AND (upper(p.type) LIKE '%YESNO%' OR upper(p.type) LIKE '%BOOL%' OR upper(p.type) LIKE '%BIT%')")
                      .toInt(),
                  0)
            << file;
    }
}

// Whatever number a file holds for yes, and whether or not the connection could tidy it to
// -1, comparing a yes/no column with the engine's words and numbers gives the engine's answer.
class YesNoPathTest : public DataTest {
protected:
    // The same five rows as YesNoTest: 1, -1, 0, 1 and NULL.
    static constexpr const char* values = "VALUES ('A', 1), ('B', -1), ('C', 0), ('D', 1), ('E', NULL)";

    // Writes through a second connection, as another program would.
    void otherProgram(const QString& sql)
    {
        sqlite3* db = nullptr;
        // A fatal assertion here ends only this helper, not the calling test.
        ASSERT_EQ(sqlite3_open(work.filePath(QStringLiteral("t.mdb")).toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    void expectEnginesAnswers(const char* table)
    {
        const struct {
            const char* condition;
            int count;
        } cases[] = {
            {"Regular = True", 3}, {"Regular = Yes", 3},  {"Regular = -1", 3},  {"Regular = False", 1},
            {"Regular = No", 1},   {"Regular = 0", 1},    {"Regular <> True", 1}, {"Regular <> 0", 3},
            {"Regular = 1", 0},    {"Regular IN (True)", 3}, {"True = Regular", 3}, {"Regular", 3},
        };
        for (const auto& c : cases) {
            open(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QString::fromUtf8(table), QString::fromUtf8(c.condition)));
            EXPECT_EQ(rows(), QStringList{QString::number(c.count)}) << table << ": " << c.condition;
        }
    }
};

TEST_F(YesNoPathTest, AReadOnlyConnection)
{
    makeDatabase(QStringLiteral("t.mdb"), "CREATE TABLE clients (Name TEXT, Regular YESNO);");
    otherProgram(QStringLiteral("INSERT INTO clients %1").arg(QString::fromUtf8(values)));
    // The rows were written with 1 by another connection, and a read-only connection cannot change
    // them, so the answers come from the values as written.
    con.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=t.mdb;Mode=Read"));
    qry.setConnection(&con);
    expectEnginesAnswers("clients");
}

TEST_F(YesNoPathTest, ATableWithoutRowIds)
{
    // WITHOUT ROWID requires the primary key on Name.
    makeDatabase(QStringLiteral("t.mdb"), "CREATE TABLE clients (Name TEXT PRIMARY KEY, Regular YESNO) WITHOUT ROWID;");
    connect(QStringLiteral("t.mdb"));
    con.Open();
    con.execute(QStringLiteral("INSERT INTO clients %1").arg(QString::fromUtf8(values)));
    expectEnginesAnswers("clients");
}

TEST_F(YesNoPathTest, ATableMadeAfterTheConnectionOpened)
{
    makeDatabase(QStringLiteral("t.mdb"), "CREATE TABLE other (x INTEGER);");
    connect(QStringLiteral("t.mdb"));
    con.Open();
    // The table comes into being only after con.Open, through another connection.
    otherProgram(QStringLiteral("CREATE TABLE clients (Name TEXT, Regular YESNO); INSERT INTO clients %1")
                     .arg(QString::fromUtf8(values)));
    expectEnginesAnswers("clients");
    // Made through the connection with BIT as its yes/no type, then filled with 1s by another
    // connection.
    con.execute(QStringLiteral("CREATE TABLE later (Name TEXT, Regular BIT)"));
    otherProgram(QStringLiteral("INSERT INTO later %1").arg(QString::fromUtf8(values)));
    expectEnginesAnswers("later");
}

TEST_F(YesNoPathTest, AnotherProgramWritesOneWhileTheFileIsOpen)
{
    makeDatabase(QStringLiteral("t.mdb"), "CREATE TABLE clients (Name TEXT, Regular YESNO);");
    connect(QStringLiteral("t.mdb"));
    con.Open();
    otherProgram(QStringLiteral("INSERT INTO clients %1").arg(QString::fromUtf8(values)));
    expectEnginesAnswers("clients");
}

// Another program writing while the file opens: the tidy-up is skipped at once, without a
// wait, and the answers are the same.
TEST_F(YesNoPathTest, AnotherProgramIsWritingWhileTheFileOpens)
{
    makeDatabase(QStringLiteral("t.mdb"), "CREATE TABLE clients (Name TEXT, Regular YESNO);");
    otherProgram(QStringLiteral("INSERT INTO clients %1").arg(QString::fromUtf8(values)));
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(work.filePath(QStringLiteral("t.mdb")).toUtf8().constData(), &writer), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock and holds it, with F uncommitted, while con.Open runs.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; INSERT INTO clients VALUES ('F', 0)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    connect(QStringLiteral("t.mdb"));
    con.Open();
    // The rollback drops F, so the file holds exactly the five rows as they were written.
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_EQ(scalar(QStringLiteral("t.mdb"), "SELECT group_concat(Regular, ' ') FROM clients").toString(),
              QStringLiteral("1 -1 0 1"));   // not tidied
    expectEnginesAnswers("clients");
}
