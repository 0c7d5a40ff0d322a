/*
 * Runs the lessondesk-sql command against small databases built by SqlToolDatabase and checks its
 * standard output, standard error and exit code. Each test makes its own database from a script,
 * then calls run or runSqlTool with statements, options, standard input or environment settings,
 * and compares the printed table, CSV or messages line by line. The exit codes seen are 0 for
 * success, 1 for a failing statement, a file that cannot be opened or output that cannot be
 * written, and 2 for wrong arguments. The tests that need an Access fixture or /dev/full skip
 * themselves when it is absent.
 */
#include "SqlToolHarness.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Three rows chosen to cover a null in each typed column, an empty text, a name holding a comma
// and double quotes, a two-line memo, and dates with and without a time. Yes/no is stored as -1
// and 0. The expected widths, counts and CSV quoting below depend on these exact values.
const char* const kMembers =
    "CREATE TABLE Members (ID COUNTER PRIMARY KEY, MemberName TEXT(30), JoinDate DATETIME, Fee CURRENCY,"
    " Height DOUBLE, Smoker YESNO, Notes MEMO);"
    "INSERT INTO Members VALUES (1, 'Anna', '2019-03-05', 125.5, 1.62, -1, '');"
    "INSERT INTO Members VALUES (2, 'Ben', '2020-11-30 14:05:00', 90, 1.8, 0, NULL);"
    "INSERT INTO Members VALUES (3, 'Zoë, \"Zee\"', NULL, NULL, NULL, 0, 'two\nlines');";

// Drops only one trailing newline, so "a\nb\n" gives {"a", "b"} with no empty last entry. Blank
// lines inside the text stay as empty strings, which the standard-input test expects after each
// change count.
QStringList lines(const QString& text)
{
    QString t = text;
    if (t.endsWith(u'\n'))
        t.chop(1);
    return t.split(u'\n');
}

} // namespace

TEST(SqlCommandTest, ATableIsAlignedWithNumbersRightAndNullsNamed)
{
    const SqlToolDatabase db(kMembers);
    // The Name column is as wide as its longest value, Zoë, "Zee" (10 characters). Numbers are
    // right-aligned, a null is printed as NULL while Anna's empty Notes prints nothing, and the
    // newline inside 'two\nlines' becomes a space so that each row stays on one line.
    const SqlToolRun run = db.run({QStringLiteral("SELECT ID, MemberName AS Name, JoinDate, Height, Notes FROM Members ORDER BY ID")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(lines(run.out), (QStringList{
                                  QStringLiteral("ID | Name       | JoinDate            | Height | Notes"),
                                  QStringLiteral("---+------------+---------------------+--------+----------"),
                                  QStringLiteral(" 1 | Anna       | 2019/03/05          |   1.62 |"),
                                  QStringLiteral(" 2 | Ben        | 2020/11/30 14:05:00 |    1.8 | NULL"),
                                  QStringLiteral(" 3 | Zoë, \"Zee\" | NULL                |   NULL | two lines"),
                                  QStringLiteral("(3 row(s))"),
                              }));
    // A successful run writes nothing to standard error.
    EXPECT_EQ(run.err, QString());
}

TEST(SqlCommandTest, CsvNamesTheColumnsFirstAndQuotesWhereNeeded)
{
    const SqlToolDatabase db(kMembers);
    // SELECT * gives every column of Members in table order, so the CSV header lists all seven
    // names.
    const SqlToolRun run = db.run({QStringLiteral("SELECT * FROM Members ORDER BY ID")}, {QStringLiteral("--csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // A null is an empty field, an empty text "" ; yes/no and dates as the grids show them.
    EXPECT_EQ(run.out, QStringLiteral("ID,MemberName,JoinDate,Fee,Height,Smoker,Notes\n"
                                      "1,Anna,2019/03/05,125.5,1.62,True,\"\"\n"
                                      "2,Ben,2020/11/30 14:05:00,90,1.8,False,\n"
                                      "3,\"Zoë, \"\"Zee\"\"\",,,,False,\"two\nlines\"\n"));
}

TEST(SqlCommandTest, StatementsFromStandardInputRunInOrderAndChangesAreCounted)
{
    const SqlToolDatabase db(kMembers);
    // The semicolon inside 'semi;colon' is part of a quoted text and must not split the statement.
    // After the UPDATE only Anna and Ben have a fee, 100 each, so SUM is 200, and the insert makes
    // COUNT 4.
    const QByteArray input = "UPDATE Members SET Fee = 100 WHERE Fee IS NOT NULL;\n"
                             "INSERT INTO Members (MemberName) VALUES ('semi;colon');\n"
                             "SELECT COUNT(*) AS n, SUM(Fee) AS total FROM Members;\n";
    // The byte order mark has to be skipped, not read as part of the first statement.
    const SqlToolRun table = runSqlTool({db.path()}, "\xEF\xBB\xBF" + input);   // a script marked as UTF-8
    ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
    // Each change count is followed by an empty line before the next result.
    EXPECT_EQ(lines(table.out), (QStringList{QStringLiteral("2 row(s) changed"), QString(),
                                             QStringLiteral("1 row(s) changed"), QString(),
                                             QStringLiteral("n | total"), QStringLiteral("--+------"),
                                             QStringLiteral("4 |   200"), QStringLiteral("(1 row(s))")}));
    // In CSV the counts go to standard error, so that standard output is the listing alone.
    const SqlToolRun csv = db.run({QStringLiteral("DELETE FROM Members WHERE MemberName = 'semi;colon'"),
                                   QStringLiteral("SELECT MemberName FROM Members WHERE ID = 1")},
                                  {QStringLiteral("--csv")});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    EXPECT_EQ(csv.out, QStringLiteral("MemberName\nAnna\n"));
    EXPECT_EQ(csv.err, QStringLiteral("1 row(s) changed\n"));
    // Written at once, and no backup folder is made beside the file.
    EXPECT_EQ(db.csv(QStringLiteral("SELECT COUNT(*) AS n FROM Members")), (QStringList{QStringLiteral("n"), QStringLiteral("3")}));
    EXPECT_EQ(QDir(db.folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

TEST(SqlCommandTest, TheFirstFailingStatementEndsTheRunWithItsMessageAndPlace)
{
    const SqlToolDatabase db(kMembers);
    const SqlToolRun run = db.run({QStringLiteral("SELECT COUNT(*) AS n FROM Members; SELECT ID,\n Nmae FROM Members"),
                                   QStringLiteral("DELETE FROM Members")});
    EXPECT_EQ(run.exitCode, 1);
    // The first statement's result is printed before the failure. Its one-character column n gets
    // a one-dash rule.
    EXPECT_EQ(lines(run.out), (QStringList{QStringLiteral("n"), QStringLiteral("-"), QStringLiteral("3"),
                                           QStringLiteral("(1 row(s))")}));
    EXPECT_EQ(lines(run.err),
              (QStringList{QStringLiteral("lessondesk-sql: statement 2 failed: SELECT ID,"), QStringLiteral(" Nmae FROM Members"),
                           QStringLiteral("lessondesk-sql: No column named 'Nmae' in the tables of the SQL statement "
                                          "(line 2, column 2)")}));
    // The statement after the failure did not run.
    EXPECT_EQ(db.value(QStringLiteral("COUNT(*) FROM Members")), QStringLiteral("3"));
}

TEST(SqlCommandTest, WrongArgumentsEndWithTwoAndTheUsage)
{
    const SqlToolDatabase db(kMembers);
    struct Case {
        const char* name;
        QStringList arguments;
        QByteArray input;
    } cases[] = {
        {"nothing", {}, {}},
        {"an unknown option", {QStringLiteral("--tsv"), db.path(), QStringLiteral("SELECT 1")}, {}},
        {"options only", {QStringLiteral("--csv")}, {}},
        {"no statement at all", {db.path()}, "  ;  \n"},
    };
    // The cases are no arguments, an option the tool does not know, options without a database,
    // and a script of only blanks and a semicolon. Each must exit with 2, print nothing to
    // standard output, and prefix its message with the program name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SqlToolRun run = runSqlTool(c.arguments, c.input);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, QString());
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("lessondesk-sql: "))) << run.err.toStdString();
    }
    // --help on its own is not a misuse: it exits with 0 and writes the usage to standard output.
    const SqlToolRun help = runSqlTool({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: lessondesk-sql"))) << help.out.toStdString();
}

TEST(SqlCommandTest, ADatabaseThatCannotBeOpenedIsAFailure)
{
    // Made without a script; only its folder is used, as the place of a missing file and as a
    // folder passed where a file is expected.
    const SqlToolDatabase db;
    struct Case {
        const char* name;
        QString path;
        const char* message;
    } cases[] = {
        {"missing", db.folder() + QStringLiteral("/none.mdb"), "Could not find file"},
        {"a folder", db.folder(), "it is not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SqlToolRun run = runSqlTool({c.path, QStringLiteral("SELECT 1")});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        // Checked after both cases: a failed open must not leave a new file behind.
        EXPECT_FALSE(QFileInfo::exists(db.folder() + QStringLiteral("/none.mdb")));
    }
}

// The course's settings whatever the user's, unless asked to keep the user's.
TEST(SqlCommandTest, KeepLocaleShowsDatesAndNumbersInTheUsersSettings)
{
    const SqlToolDatabase db(kMembers);
    const QStringList german{QStringLiteral("LC_ALL=de_DE.UTF-8"), QStringLiteral("LANG=de_DE.UTF-8")};
    const QStringList statement{db.path(), QStringLiteral("SELECT JoinDate, Height FROM Members WHERE ID = 1")};
    // Without --keep-locale the German LC_ALL and LANG are ignored, so the date keeps the course
    // format 2019/03/05 and the decimal separator stays a point.
    const SqlToolRun course = runSqlTool(QStringList{QStringLiteral("--csv")} + statement, {}, german);
    ASSERT_EQ(course.exitCode, 0) << course.err.toStdString();
    EXPECT_EQ(course.out, QStringLiteral("JoinDate,Height\n2019/03/05,1.62\n"));
    const SqlToolRun own = runSqlTool(QStringList{QStringLiteral("--csv"), QStringLiteral("--keep-locale")} + statement, {}, german);
    ASSERT_EQ(own.exitCode, 0) << own.err.toStdString();
    // With --keep-locale the German short date gives 05.03.19, and the decimal comma puts the
    // separator inside 1,62, so CSV quotes that field. value(1) is the data row after the header.
    EXPECT_EQ(lines(own.out).value(1), QStringLiteral("05.03.19,\"1,62\""));
}

TEST(SqlCommandTest, HarnessGivesOneValueAsTheQueryLabShowsIt)
{
    // db.value evaluates one expression as a SELECT. The cases show that an empty text stays empty
    // while a null reads NULL, that a text holding a comma comes back unquoted, that a date
    // literal appears in the course format, and that a query with no row or an unknown function
    // gives text starting with "error: ".
    const SqlToolDatabase db("CREATE TABLE t (x INTEGER, s TEXT); INSERT INTO t VALUES (7, '');");
    struct Case {
        const char* expression;
        const char* value;
    } cases[] = {
        {"x FROM t", "7"},
        {"s FROM t", ""},
        {"NULL", "NULL"},
        {"'a,b' & 'c'", "a,bc"},
        {"#2020/01/31#", "2020/01/31"},
        {"x FROM t WHERE x = 8", "error: no row"},
        {"Nothing(1)", "error: Undefined function 'Nothing' in expression. (line 1, column 8)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(db.value(QString::fromUtf8(c.expression)), QString::fromUtf8(c.value));
    }
}

TEST(SqlCommandTest, AnAccessFileIsConvertedAsAProgramConvertsIt)
{
    const QString fixture = QDir(QStringLiteral(LESSON_ACCESS_FIXTURES)).filePath(QStringLiteral("DateTestDatabase.mdb"));
    if (!QFileInfo::exists(fixture))
        GTEST_SKIP() << "The real Access files are not here; the test on them is skipped.";
    const SqlToolDatabase db;
    const QString path = db.folder() + QStringLiteral("/Dates.mdb");
    // The fixture is copied into the temporary folder so that the converted file is written beside
    // the copy, never beside the fixture.
    ASSERT_TRUE(QFile::copy(fixture, path));
    const SqlToolRun run = runSqlTool({QStringLiteral("--csv"), path, QStringLiteral("SELECT COUNT(*) AS n FROM DateTest")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("n\n"))) << run.out.toStdString();
    // The tool names the converted file on standard error, and that file stays beside the copy.
    EXPECT_TRUE(run.err.contains(QStringLiteral("Dates.access.mdb"))) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(db.folder() + QStringLiteral("/Dates.access.mdb")));
}

// Rows that never reach the file are no success: a full disk ends the run with 1.
TEST(SqlCommandTest, OutputThatCannotBeWrittenIsAFailure)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full here";
    // The recursive CTE fills t with 50000 rows in the setup script.
    const SqlToolDatabase db("CREATE TABLE t (x INTEGER);"
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000)"
                             "INSERT INTO t SELECT i FROM n;");
    // The failure must be reported in both the table format and CSV.
    for (const QStringList& options : {QStringList{}, QStringList{QStringLiteral("--csv")}}) {
        SCOPED_TRACE(options.join(u' ').toStdString());
        // /dev/full is passed as where standard output goes, so every write to it fails.
        const SqlToolRun run = runSqlTool(options + QStringList{db.path(), QStringLiteral("SELECT * FROM t")}, {}, {},
                                          QStringLiteral("/dev/full"));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("cannot be written"))) << run.err.toStdString();
    }
}

// A long listing is aligned by its first thousand rows and printed as it is read: a wider
// value further down widens its own line only.
TEST(SqlCommandTest, ALongListingIsPrintedWhole)
{
    const SqlToolDatabase db("CREATE TABLE t (id INTEGER, name TEXT);"
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500)"
                             "INSERT INTO t SELECT i, CASE WHEN i = 2400 THEN 'a much wider name' ELSE 'n' || i END FROM n;");
    const SqlToolRun run = db.run({QStringLiteral("SELECT id, name FROM t ORDER BY id")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList printed = lines(run.out);
    // Two header lines, one line per row, and the closing count.
    ASSERT_EQ(printed.size(), 2 + 2500 + 1);
    // The id column is 4 wide because of "2500", so 1 is padded to "   1". Name is the last column
    // and gets no padding after it.
    EXPECT_EQ(printed[2], QStringLiteral("   1 | n1"));
    EXPECT_EQ(printed[2 + 2399], QStringLiteral("2400 | a much wider name"));
    EXPECT_EQ(printed.last(), QStringLiteral("(2500 row(s))"));
}
