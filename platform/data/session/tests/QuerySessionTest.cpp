/*
 * Exercises QuerySession on small database files made in a temporary folder. It covers how
 * listings show and name their columns, how statements are translated through the connection, how
 * changes report their counts, and how a failed change leaves the file unchanged. It also covers
 * the single backup made before the first change, which undo can put back. Large listings test
 * fetching part by part and interrupting from another thread. Further tests cover statement
 * history kept per database and opening missing, invalid, oddly named or converted files. Each
 * fixture's SetUp writes its file with runOnFile before calling session.open, so every test starts
 * on a file that already holds its rows.
 */
#include "QuerySession.h"

#include "DataTesting.h"
#include "DatabaseFiles.h"
#include "DatabaseProcesses.h"
#include "Exceptions.h"
#include "QtPrinters.h"
#include "SqlDialect.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace querysession;

namespace {

// The rows as the Query Lab shows them, cells joined by "|", a null as "<null>".
QStringList shown(const ResultRows& rows)
{
    // Rows and columns are walked by index; isNull is asked before text so that a null cell and an
    // empty text come out differently, as the empty Notes of row 1 shows.
    QStringList list;
    for (qint64 r = 0; r < rows.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows.columnCount(); ++c)
            cells << (rows.isNull(r, c) ? QStringLiteral("<null>") : rows.text(r, c));
        list << cells.join(u'|');
    }
    return list;
}

// Seven columns of the programs' own kinds and three rows. Between them they hold an empty text,
// several nulls, and a date with and without a time. Yes is stored as -1 and no as 0. The Height
// CHECK is what makes the half-way change fail further down.
const char* const kMembers =
    "CREATE TABLE Members (ID COUNTER PRIMARY KEY, MemberName TEXT(30), JoinDate DATETIME, Fee CURRENCY,"
    " Height DOUBLE CHECK (Height IS NULL OR Height < 1.85), Smoker YESNO, Notes MEMO);"
    "INSERT INTO Members VALUES (1, 'Anna', '2019-03-05', 125.5, 1.62, -1, '');"
    "INSERT INTO Members VALUES (2, 'Ben', '2020-11-30 14:05:00', 90, 1.8, 0, NULL);"
    "INSERT INTO Members VALUES (3, 'Cara', NULL, NULL, NULL, 0, 'likes tea');";

} // namespace

// Each test gets a fresh work folder holding Health.mdb with the Members rows and a session
// already open on it.
class QuerySessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = work.filePath(QStringLiteral("Health.mdb"));
        runOnFile(db, kMembers);
        session.open(db);
    }

    // Reads the file by its path rather than through the session, so a check sees what is on disk.
    QStringList stored(const char* sql) const { return fileRows(db, QString::fromUtf8(sql)); }

    // Backups are recognised by folder name alone: any folder in the work folder whose name starts
    // with "Backup " counts.
    QStringList backupFolders() const
    {
        return QDir(work.path()).entryList({QStringLiteral("Backup *")}, QDir::Dirs);
    }

    // work is declared before session, so the session is destroyed before the folder that holds
    // its file.
    TempWorkDir work;
    QString db;
    QuerySession session;
};

TEST_F(QuerySessionTest, ARowListingShowsValuesAsTheProgramsGridsDo)
{
    ResultRows rows;
    // runToEnd with a rows pointer gathers every row, and rowsChanged stays -1 for a statement
    // that returns rows.
    const RunResult result = session.runToEnd(QStringLiteral("SELECT * FROM Members ORDER BY ID"), &rows);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_TRUE(result.returnsRows);
    EXPECT_EQ(result.rowsChanged, -1);
    EXPECT_EQ(rows.rowCount(), 3);
    // Dates in the course's short date format, yes/no as True/False, a null apart from an
    // empty text.
    EXPECT_EQ(shown(rows), (QStringList{QStringLiteral("1|Anna|2019/03/05|125.5|1.62|True|"),
                                        QStringLiteral("2|Ben|2020/11/30 14:05:00|90|1.8|False|<null>"),
                                        QStringLiteral("3|Cara|<null>|<null>|<null>|False|likes tea")}));
    QStringList names;
    QString aligned;
    // One letter per column: numbers such as ID, Fee and Height are expected on the right, and
    // texts, dates and yes/no on the left, giving RLLRRLL.
    for (const ResultColumn& column : session.columns()) {
        names << column.name;
        aligned += column.rightAligned() ? u'R' : u'L';
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("ID"), QStringLiteral("MemberName"), QStringLiteral("JoinDate"),
                                  QStringLiteral("Fee"), QStringLiteral("Height"), QStringLiteral("Smoker"),
                                  QStringLiteral("Notes")}));
    EXPECT_EQ(aligned, QStringLiteral("RLLRRLL"));
}

TEST_F(QuerySessionTest, ColumnsAreNamedAsTheStatementNamesThemAndComputedOnesTakeTheKindOfTheirFirstValue)
{
    ResultRows rows;
    // Ordered by ID DESC, row 3 (null Height) comes first and row 2 second, so the cm column's
    // first value is null and its kind has to come from 180 in the next row.
    const RunResult result = session.runToEnd(
        QStringLiteral("SELECT MemberName AS [Who], Height * 100 AS cm, ID FROM Members WHERE Height IS NULL OR ID = 2 ORDER BY ID DESC"),
        &rows);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    ASSERT_EQ(session.columns().size(), 3u);
    EXPECT_EQ(session.columns()[0].name, QStringLiteral("Who"));
    EXPECT_EQ(session.columns()[1].name, QStringLiteral("cm"));
    // The first row's value is null: the kind comes from the next.
    EXPECT_TRUE(session.columns()[1].rightAligned());
    EXPECT_EQ(shown(rows), (QStringList{QStringLiteral("Cara|<null>|3"), QStringLiteral("Ben|180|2")}));
}

TEST_F(QuerySessionTest, AComputedColumnWithoutANameIsNamedByItsTextAsWritten)
{
    ResultRows rows;
    const RunResult result = session.runToEnd(
        QStringLiteral("SELECT MemberName, Year(JoinDate), MemberName & '!' AS Shout, Members.ID FROM Members WHERE ID = 1"), &rows);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    QStringList names;
    for (const ResultColumn& column : session.columns())
        names << column.name;
    // Year(JoinDate) has no AS and keeps its text as its name, while Members.ID is named by the
    // column alone, ID.
    EXPECT_EQ(names, (QStringList{QStringLiteral("MemberName"), QStringLiteral("Year(JoinDate)"), QStringLiteral("Shout"),
                                  QStringLiteral("ID")}));
    EXPECT_EQ(shown(rows), QStringList{QStringLiteral("Anna|2019|Anna!|1")});
}

TEST_F(QuerySessionTest, TheTranslationIsTheDialectsOwn)
{
    const RunResult result = session.runToEnd(QStringLiteral("SELECT MemberName & '!' FROM Members WHERE JoinDate < #2020/01/01#"));
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // The translation handed back must equal what the connection gives for the same statement, and
    // the # date literal must come out as a quoted date in the form '2020-01-01'.
    EXPECT_EQ(result.translation, session.connection().translate(result.statement));
    EXPECT_TRUE(result.translation.contains(QStringLiteral("'2020-01-01'"))) << result.translation.toStdString();
}

// The learner's statements mean, and show, what the programs' mean: the session translates
// on the connection, which knows the columns' kinds.
TEST_F(QuerySessionTest, YesNoMoneyAndDatesMeanWhatTheyMeanInThePrograms)
{
    // Another program stored yes as 1.
    ASSERT_EQ(sqlite3_exec(session.connection().handle(), "UPDATE Members SET Smoker = 1 WHERE ID = 2", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // All cases run on the same session after the UPDATE above. Row 2 therefore holds yes as 1 and
    // row 1 as -1. True and -1 must match both rows, and No must match only row 3, giving a count
    // of 1.
    const struct {
        const char* statement;
        QStringList rows;
    } cases[] = {
        {"SELECT MemberName FROM Members WHERE Smoker = True ORDER BY ID", {"Anna", "Ben"}},
        {"SELECT MemberName FROM Members WHERE Smoker = -1 ORDER BY ID", {"Anna", "Ben"}},
        {"SELECT COUNT(*) FROM Members WHERE Smoker = No", {"1"}},
        {"SELECT MemberName FROM Members WHERE Fee + 0.1 = 125.6", {"Anna"}},
        // Expressions that give dates show them as dates; days between dates stay a number,
        // and a text that looks like a date stays a text.
        {"SELECT DateAdd('m', 1, JoinDate) AS Next, #2020/05/01#, JoinDate + 1, JoinDate - #2019/03/01#,"
         " '2020-01-01' FROM Members WHERE ID = 1",
         {"2019/04/05|2020/05/01|2019/03/06|4|2020-01-01"}},
    };
    for (const auto& c : cases) {
        ResultRows rows;
        const RunResult result = session.runToEnd(QString::fromUtf8(c.statement), &rows);
        ASSERT_TRUE(result.ok) << c.statement << ": " << result.message.toStdString();
        EXPECT_EQ(shown(rows), c.rows) << c.statement;
    }
}

TEST_F(QuerySessionTest, AChangeSaysHowManyRowsItChangedAndIsWrittenAtOnce)
{
    // run is enough for a change. The count is 2 because row 3's Fee is null, and the file holds
    // 125.5 + 10 = 135.5 and 90 + 10 = 100 right after the call.
    const RunResult result = session.run(QStringLiteral("UPDATE Members SET Fee = Fee + 10 WHERE Fee IS NOT NULL"));
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_FALSE(result.returnsRows);
    EXPECT_EQ(result.rowsChanged, 2);
    EXPECT_EQ(result.message, QStringLiteral("2 row(s) changed"));
    EXPECT_EQ(stored("SELECT Fee FROM Members WHERE Fee IS NOT NULL ORDER BY ID"),
              (QStringList{QStringLiteral("135.5"), QStringLiteral("100")}));
    // A change that matches no row still succeeds, and its message gives the count as 0.
    const RunResult none = session.run(QStringLiteral("DELETE FROM Members WHERE ID = 99"));
    EXPECT_EQ(none.message, QStringLiteral("0 row(s) changed"));
}

TEST_F(QuerySessionTest, FailuresComeBackWithTheirPlaceAndLeaveTheFileAsItWas)
{
    // line and column are the expected errorPlace, both counted from 1, with 0, 0 meaning the
    // failure has no place in the text. For example, Memberz starts at offset 14, which is column
    // 15.
    struct Case {
        const char* name;
        const char* statement;
        const char* messageHolds;
        int line;
        int column;
    } cases[] = {
        {"a misspelt column on the second line", "SELECT ID,\n  Nmae FROM Members", "Nmae", 2, 3},
        {"an unknown table", "SELECT * FROM Memberz", "Memberz", 1, 15},
        {"an unknown function", "SELECT Frobnicate(ID) FROM Members", "Frobnicate", 1, 8},
        {"an unterminated text", "SELECT 'abc FROM Members", "", 0, 0},
        {"two statements in one", "SELECT 1; SELECT 2", "after end of SQL statement", 0, 0},
        {"a parameter", "SELECT * FROM Members WHERE ID = :id", "id", 1, 34},
        // The change fails on the second row: the first is undone with it.
        {"a change failing half-way", "UPDATE Members SET Height = Height + 0.1, MemberName = 'changed'", "CHECK", 0, 0},
    };
    // The rows are read once before the cases, and every case must leave the file equal to them.
    // In the last case row 1 (1.62 + 0.1) passes the CHECK, but row 2 (1.8 + 0.1 = 1.9) does not,
    // so row 1's change must be undone too.
    const QStringList before = stored("SELECT * FROM Members ORDER BY ID");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No rows pointer is passed, so only the result is kept.
        const RunResult result = session.runToEnd(QString::fromUtf8(c.statement));
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.message.isEmpty());
        EXPECT_TRUE(result.message.contains(QString::fromUtf8(c.messageHolds))) << result.message.toStdString();
        EXPECT_EQ(result.errorPlace.line, c.line) << result.message.toStdString();
        EXPECT_EQ(result.errorPlace.column, c.column);
        EXPECT_EQ(stored("SELECT * FROM Members ORDER BY ID"), before);
    }
    // The session goes on after them.
    EXPECT_TRUE(session.runToEnd(QStringLiteral("SELECT COUNT(*) FROM Members")).ok);
}

TEST_F(QuerySessionTest, TheFirstChangeIsPrecededByOneDatedBackupThatUndoPutsBack)
{
    EXPECT_TRUE(session.runToEnd(QStringLiteral("SELECT * FROM Members")).ok);
    EXPECT_TRUE(backupFolders().isEmpty());   // a listing changes nothing

    const QStringList before = stored("SELECT * FROM Members ORDER BY ID");
    // Only the first change reports backedUp; the second finds the backup already made and adds
    // none, so one folder remains.
    const RunResult first = session.run(QStringLiteral("DELETE FROM Members WHERE ID = 1"));
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    EXPECT_TRUE(first.backedUp);
    const RunResult second = session.run(QStringLiteral("DELETE FROM Members WHERE ID = 2"));
    EXPECT_FALSE(second.backedUp);
    ASSERT_EQ(backupFolders().size(), 1);
    // The folder name is expected to start with "Backup " followed by a date beginning with 2, and
    // the backup copy keeps the database's file name.
    EXPECT_TRUE(backupFolders()[0].startsWith(QStringLiteral("Backup 2")));
    EXPECT_EQ(session.backupPath(), work.filePath(backupFolders()[0] + QStringLiteral("/Health.mdb")));
    // The backup must hold the rows from before the first delete, not those left after either
    // change.
    EXPECT_EQ(fileRows(session.backupPath(), QStringLiteral("SELECT * FROM Members ORDER BY ID")), before);

    QString message;
    ASSERT_TRUE(session.undoChanges(&message)) << message.toStdString();
    EXPECT_EQ(stored("SELECT * FROM Members ORDER BY ID"), before);
    // The session goes on on the file put back, and can undo to the same point again.
    EXPECT_EQ(session.run(QStringLiteral("DELETE FROM Members")).rowsChanged, 3);
    ASSERT_TRUE(session.undoChanges(&message)) << message.toStdString();
    EXPECT_EQ(stored("SELECT * FROM Members ORDER BY ID"), before);
    EXPECT_EQ(backupFolders().size(), 1);
}

TEST_F(QuerySessionTest, UndoIsRefusedWithoutABackupOrWhileAnotherProgramHoldsTheFile)
{
    QString message;
    // Before any change there is no backup, and the message says so.
    EXPECT_FALSE(session.undoChanges(&message));
    EXPECT_TRUE(message.contains(QStringLiteral("Nothing to undo"))) << message.toStdString();

    ASSERT_TRUE(session.run(QStringLiteral("DELETE FROM Members WHERE ID = 1")).ok);
    // holder keeps the file open from another process. It is released right after the undo
    // attempt, before any ASSERT can return early.
    OtherProgram holder(holdingOpen(db));
    const bool undone = session.undoChanges(&message);
    holder.release();
    ASSERT_TRUE(holder.started());
    EXPECT_FALSE(undone);
    // The refusal names the other process by its pid, and the file keeps the two rows left by the
    // delete.
    EXPECT_TRUE(message.contains(QStringLiteral("(process %1)").arg(holder.pid()))) << message.toStdString();
    EXPECT_EQ(stored("SELECT COUNT(*) FROM Members"), QStringList{QStringLiteral("2")});
    // The session still works, and undoes once the other program is gone.
    EXPECT_TRUE(session.runToEnd(QStringLiteral("SELECT * FROM Members")).ok);
    EXPECT_TRUE(session.undoChanges(&message)) << message.toStdString();
    EXPECT_EQ(stored("SELECT COUNT(*) FROM Members"), QStringList{QStringLiteral("3")});
}

TEST_F(QuerySessionTest, AChangeOfAWholeTableIsFoundAndItsRowsCounted)
{
    // wholeTableChange only inspects the statement. It finds a change with no WHERE, names its
    // table and counts its rows, and the last checks show nothing is run and no backup is made.
    const auto update = session.wholeTableChange(QStringLiteral("UPDATE Members SET Smoker = No"));
    ASSERT_TRUE(update.has_value());
    EXPECT_EQ(update->table, QStringLiteral("Members"));
    EXPECT_EQ(update->rows, 3);
    const auto remove = session.wholeTableChange(QStringLiteral("DELETE * FROM [Members]"));
    ASSERT_TRUE(remove.has_value());
    EXPECT_EQ(remove->rows, 3);
    EXPECT_FALSE(session.wholeTableChange(QStringLiteral("DELETE FROM Members WHERE ID = 1")).has_value());
    // A table that does not exist is still reported as a whole-table change, but with rows -1.
    const auto unknown = session.wholeTableChange(QStringLiteral("DELETE FROM Nothing"));
    ASSERT_TRUE(unknown.has_value());
    EXPECT_EQ(unknown->rows, -1);
    EXPECT_TRUE(backupFolders().isEmpty());
    EXPECT_EQ(stored("SELECT COUNT(*) FROM Members"), QStringList{QStringLiteral("3")});
}

class BigListingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = work.filePath(QStringLiteral("Big.mdb"));
        // A recursive CTE fills t with 200000 rows, with ids 1 to 200000 and names "row 1"
        // onwards.
        runOnFile(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000)"
                      "INSERT INTO t SELECT i, 'row ' || i FROM n;");
        session.open(db);
    }
    TempWorkDir work;
    QString db;
    QuerySession session;
};

// Only what is asked for is read: the first rows of a large listing come without the rest.
TEST_F(BigListingTest, RowsAreFetchedPartByPart)
{
    // run leaves the listing open without reading it all; each fetch then reads up to the number
    // of rows asked for.
    const RunResult result = session.run(QStringLiteral("SELECT * FROM t ORDER BY id"));
    ASSERT_TRUE(result.ok);
    ASSERT_TRUE(session.listingOpen());
    FetchResult first = session.fetch(100);
    EXPECT_TRUE(first.ok);
    EXPECT_FALSE(first.atEnd);
    EXPECT_EQ(first.rows.rowCount(), 100);
    EXPECT_EQ(session.rowsFetched(), 100);
    // Index 99 is the hundredth row, whose id is 100.
    EXPECT_EQ(first.rows.text(99, 1), QStringLiteral("row 100"));
    // The rows held cost little more than their own size: about 9 bytes a cell and the text.
    EXPECT_LT(first.rows.bytes(), 100u * (2 * 9 + 4 + 8) + 64);

    qint64 total = 100;
    // Fetches go on until atEnd. The parts must add up to all 200000 rows, and the listing is
    // closed afterwards.
    for (;;) {
        FetchResult part = session.fetch(50000);
        ASSERT_TRUE(part.ok);
        total += part.rows.rowCount();
        if (part.atEnd)
            break;
    }
    EXPECT_EQ(total, 200000);
    EXPECT_FALSE(session.listingOpen());
}

TEST_F(BigListingTest, InterruptStopsAListingBetweenTwoFetchesAndFromAnotherThread)
{
    ASSERT_TRUE(session.run(QStringLiteral("SELECT * FROM t")).ok);
    ASSERT_EQ(session.fetch(10).rows.rowCount(), 10);
    // The thread is joined before the next fetch, so the interrupt lands between two fetches and
    // not during one.
    std::thread([&] { session.interrupt(); }).join();
    const FetchResult stopped = session.fetch(10);
    EXPECT_FALSE(stopped.ok);
    EXPECT_TRUE(stopped.interrupted);
    EXPECT_TRUE(stopped.atEnd);
    EXPECT_FALSE(session.listingOpen());
    // The next statement is not stopped by it.
    ResultRows rows;
    // The interrupt does not carry over: the next statement runs and counts every row.
    EXPECT_TRUE(session.runToEnd(QStringLiteral("SELECT COUNT(*) FROM t"), &rows).ok);
    EXPECT_EQ(rows.text(0, 0), QStringLiteral("200000"));
}

// A statement that would run for ever, stopped from the window's thread while it runs on a
// worker; the worker's change is undone whole.
TEST_F(BigListingTest, InterruptStopsARunningChange)
{
    std::atomic<bool> finished{false};
    RunResult result;
    std::thread worker([&] {
        // The triple self-join over 200000 rows makes the subquery too long to finish, so the
        // worker can only end through the interrupt.
        result = session.run(QStringLiteral(
            "UPDATE t SET name = name & 'x' WHERE id IN (SELECT t.id FROM t, t AS u, t AS v WHERE u.id > 0)"));
        finished = true;
    });
    // interrupt is sent every 10 ms for up to about 30 seconds, because a single call could arrive
    // before the worker's statement has begun.
    for (int tries = 0; !finished && tries < 3000; ++tries) {
        session.interrupt();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.interrupted);
    // The file, read on its own, has no name ending in x, so nothing the update touched was kept.
    EXPECT_EQ(fileRows(db, QStringLiteral("SELECT COUNT(*) FROM t WHERE name LIKE '%x'")), QStringList{QStringLiteral("0")});
}

TEST(QuerySessionHistoryTest, StatementsAreKeptPerDatabaseAndRecalledBothWays)
{
    TempWorkDir work;
    const QString folder = work.filePath(QStringLiteral("config"));
    runOnFile(work.filePath(QStringLiteral("a.mdb")), "CREATE TABLE t (x INTEGER);");
    runOnFile(work.filePath(QStringLiteral("b.mdb")), "CREATE TABLE t (x INTEGER);");
    {
        QuerySession session;
        session.setHistoryEnabled(true, folder);
        // Backups are turned off so that the INSERT makes no backup folder.
        session.setBackupBeforeChange(false);
        session.open(work.filePath(QStringLiteral("a.mdb")));
        session.runToEnd(QStringLiteral("SELECT * FROM t"));
        session.runToEnd(QStringLiteral("SELECT * FROM t"));   // kept once
        session.runToEnd(QStringLiteral("INSERT INTO t VALUES (1)"));
        session.runToEnd(QStringLiteral("SELECT nonsense FROM t"));   // a failure is kept too
        session.open(work.filePath(QStringLiteral("b.mdb")));
        session.runToEnd(QStringLiteral("SELECT 2"));
    }
    QuerySession session;
    session.setHistoryEnabled(true, folder);
    session.open(work.filePath(QStringLiteral("a.mdb")));
    // previous walks back from the newest entry and gives nullopt past the oldest. next walks
    // forward, gives an empty QString one step past the newest, and then gives nullopt.
    StatementHistory& history = session.history();
    EXPECT_EQ(history.entries(), (QStringList{QStringLiteral("SELECT * FROM t"), QStringLiteral("INSERT INTO t VALUES (1)"),
                                              QStringLiteral("SELECT nonsense FROM t")}));
    EXPECT_EQ(history.previous(), QStringLiteral("SELECT nonsense FROM t"));
    EXPECT_EQ(history.previous(), QStringLiteral("INSERT INTO t VALUES (1)"));
    EXPECT_EQ(history.previous(), QStringLiteral("SELECT * FROM t"));
    EXPECT_EQ(history.previous(), std::nullopt);
    EXPECT_EQ(history.next(), QStringLiteral("INSERT INTO t VALUES (1)"));
    EXPECT_EQ(history.next(), QStringLiteral("SELECT nonsense FROM t"));
    EXPECT_EQ(history.next(), QString());
    EXPECT_EQ(history.next(), std::nullopt);
    // Opening b switches to b's own history, which holds only what was run on b.
    session.open(work.filePath(QStringLiteral("b.mdb")));
    EXPECT_EQ(session.history().entries(), QStringList{QStringLiteral("SELECT 2")});
    // The history file for a.mdb lies directly in the folder passed to setHistoryEnabled.
    EXPECT_TRUE(QFileInfo(history.fileFor(work.filePath(QStringLiteral("a.mdb")))).path() == folder);
}

TEST(QuerySessionOpenTest, AMissingFileOrOneThatIsNoDatabaseIsRefusedClearly)
{
    TempWorkDir work;
    QuerySession session;
    try {
        session.open(work.filePath(QStringLiteral("none.mdb")));
        FAIL() << "opened a missing file";
    } catch (const Exception& e) {
        // The message of the thrown Exception must say that the file could not be found.
        EXPECT_TRUE(e.message().contains(QStringLiteral("Could not find file"))) << e.message().toStdString();
    }
    // A file holding text in place of a database also throws. Afterwards the session is not open,
    // and run gives a failed result rather than throwing.
    work.writeFile(QStringLiteral("notes.mdb"), "just some text, no database at all");
    EXPECT_THROW(session.open(work.filePath(QStringLiteral("notes.mdb"))), Exception);
    EXPECT_FALSE(session.isOpen());
    EXPECT_FALSE(session.run(QStringLiteral("SELECT 1")).ok);
}

TEST(QuerySessionOpenTest, AFileNameWithSemicolonsAndQuotesOpens)
{
    TempWorkDir work;
    // The names hold a semicolon, quotes and brackets, a non-ASCII letter and a trailing blank.
    // databasePath must give each one back unchanged.
    for (const char* name : {"a;b.mdb", "Anna's \"best\" (1).mdb", "Zoë's;.mdb", "ends in a blank.mdb "}) {
        SCOPED_TRACE(name);
        const QString path = work.filePath(QString::fromUtf8(name));
        runOnFile(path, "CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (5);");
        QuerySession session;
        session.open(path);
        ResultRows rows;
        ASSERT_TRUE(session.runToEnd(QStringLiteral("SELECT x FROM t"), &rows).ok);
        EXPECT_EQ(rows.text(0, 0), QStringLiteral("5"));
        EXPECT_EQ(session.databasePath(), path);
    }
}

TEST(QuerySessionOpenTest, AnAccessFileIsConvertedAndTheReportKept)
{
    // The fixture folder comes from a compile-time macro; when the file is not there the test is
    // skipped, not failed.
    const QString fixture = QDir(QStringLiteral(LESSON_ACCESS_FIXTURES)).filePath(QStringLiteral("DateTestDatabase.mdb"));
    if (!QFileInfo::exists(fixture))
        GTEST_SKIP() << "The real Access files are not here; the test on them is skipped.";
    TempWorkDir work;
    // The conversion runs on a copy in the work folder. The report is expected to name the
    // DateTest table and a file named Dates.access.mdb.
    ASSERT_TRUE(QFile::copy(fixture, work.filePath(QStringLiteral("Dates.mdb"))));
    QuerySession session;
    session.open(work.filePath(QStringLiteral("Dates.mdb")));
    const QString report = session.conversionReport().join(u'\n');
    EXPECT_TRUE(report.contains(QStringLiteral("DateTest"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Dates.access.mdb"))) << report.toStdString();
    ResultRows rows;
    const RunResult result = session.runToEnd(QStringLiteral("SELECT COUNT(*) FROM DateTest"), &rows);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_GT(rows.text(0, 0).toInt(), 0);
}
