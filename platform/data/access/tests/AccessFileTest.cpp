/*
 * Tests the conversion of real Access files, always working on copies placed in a fresh working
 * folder, and skips every test when the fixture folder is absent. convertAccessFile is checked
 * through its report and by reading the SQLite file it writes. Opening a connection converts the
 * file in place and keeps the original under a kept name, and the tests follow that through
 * queries, a grid edit, read-only mode, damaged files and a folder without write access.
 * Conversion in a separate process is tested for hangs, crashes and a clean report, and keptName
 * for its naming rule.
 */
#include "AccessConverter.h"
#include "AccessOpen.h"
#include "ConversionProcess.h"

#include "../../tests/DataFixture.h"

#include "ADOTable.h"
#include "DBGrid.h"
#include "DataSource.h"
#include "DataTesting.h"
#include "Exceptions.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace accessdb;

namespace {

// The folder comes from the build definition LESSON_ACCESS_FIXTURES; SetUp checks that it exists
// before any test touches it.
const QString fixtures = QStringLiteral(LESSON_ACCESS_FIXTURES);
const QString dates = QStringLiteral("DateTestDatabase.mdb");
const QString assets = QStringLiteral("ASampleDatabase.accdb");

// An unreadable or missing fixture gives an empty array, so comparisons against it fail instead of
// stopping the run.
QByteArray fixtureBytes(const QString& name)
{
    QFile file(QDir(fixtures).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A fresh working folder with copies of the real Access files; the files themselves are
// never opened in place.
class AccessFileTest : public DataTest {
protected:
    void SetUp() override
    {
        if (!QFileInfo(fixtures).isDir())
            GTEST_SKIP() << "The real Access files are not here (" << fixtures.toStdString()
                         << "); the tests on them are skipped.";
    }

    // Writes the fixture's bytes under `as`, or under its own name when `as` is empty, and returns
    // the full path; a relative `as` such as locked/Health.mdb needs its folder to exist first.
    QString copy(const QString& name, const QString& as = {})
    {
        const QString target = as.isEmpty() ? name : as;
        work.writeFile(target, fixtureBytes(name));
        return work.filePath(target);
    }

    QStringList query(const QString& sql)
    {
        open(sql);
        return rows();
    }

    // Only files, hidden ones included, sorted by name: tests compare the whole list, so any kept
    // copy or leftover temporary file shows up as a mismatch.
    QStringList folder() const
    {
        return QDir(work.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    // The message of the failure to open; empty when the connection opened.
    QString openFailure()
    {
        // Only EOleException is turned into a message; any other exception still ends the test.
        try {
            con.Open();
        } catch (const EOleException& e) {
            return e.message();
        }
        return {};
    }
};

// Expected values read independently: the text with mdb-export, the dates from the stored
// day counts (44532, 2958101, -728, -463126, ...), which its own formatter misprints.
TEST_F(AccessFileTest, Jet4DatesAndTextsComeOutExact)
{
    // The target is a new SQLite file; the copied Access file is the source and is not changed.
    const QString target = work.filePath(QStringLiteral("dates.db"));
    const ConversionReport report = convertAccessFile(copy(dates), target);
    EXPECT_EQ(report.format, QStringLiteral("Jet 4"));
    ASSERT_EQ(report.tables.size(), 1u);
    EXPECT_EQ(report.tables[0].name, QStringLiteral("DateTest"));
    EXPECT_EQ(report.tables[0].rowsRead, 6);
    EXPECT_EQ(report.tables[0].rowsWritten, 6);
    // Row 5 holds the literal characters backslash-r backslash-n, while row 6 holds a real
    // carriage return and line feed; both must come through unchanged.
    EXPECT_EQ(fileRows(target, QStringLiteral("SELECT * FROM DateTest ORDER BY IDCol")),
              (QStringList{
                  QStringLiteral("1|2021-12-02|2021-12-02|2021-12-02|Hello|Hello"),
                  QStringLiteral("2|9999-01-01|9999-01-01|9999-01-01|Year 9999|Year 1999"),
                  QStringLiteral("3|1898-01-01|1899-01-01|1900-01-01|Pre-1900 years|Pre-1900 years"),
                  QStringLiteral("4|0632-01-01|0633-01-01|0634-01-01|Pre-1000 years|Pre-1000 years"),
                  QStringLiteral("5|2021-12-02|2021-12-02|2021-12-02|Escaped new line \\r\\n in field|"
                                 "Escaped new line \\r\\n in field"),
                  QStringLiteral("6|2021-12-02|2021-12-02|2021-12-02|New line\r\nin field|No new line"),
              }));
}

TEST_F(AccessFileTest, AceTableKeepsItsNamesKeyCurrencyAndNulls)
{
    const QString target = work.filePath(QStringLiteral("assets.db"));
    const ConversionReport report = convertAccessFile(copy(assets), target);
    EXPECT_EQ(report.format, QStringLiteral("ACE 12"));
    // The table name has a space, so SQLite needs it in double quotes.
    const QString table = QStringLiteral("\"Asset Items\"");
    // count(Comments) of 0 means every Comments value arrived as NULL rather than as empty text.
    EXPECT_EQ(fileRows(target, QStringLiteral("SELECT count(*), sum(Cost), sum(Warranty), count(Comments) FROM ") + table),
              QStringList{QStringLiteral("65|98164.5|642|0")});
    EXPECT_EQ(fileRows(target, QStringLiteral("SELECT * FROM %1 WHERE \"Asset No\" IN ('30050', '30118')").arg(table)),
              (QStringList{QStringLiteral("30050|Computer Hardware|GEO Rocket|220ZX|Computer|Sales|344-667|1997-09-02|"
                                          "1995.5|12|A|44577|NULL"),
                           QStringLiteral("30118|Office Furniture|Davis Reece|Esquire|Directors Desk|Management|"
                                          "DR555677|1999-10-27|3425.5|0|NULL|NULL|NULL")}));
    EXPECT_EQ(fileRows(target, QStringLiteral("SELECT name, type, pk FROM pragma_table_info('Asset Items') "
                                              "WHERE name IN ('Asset No', 'Acquired', 'Cost')")),
              (QStringList{QStringLiteral("Asset No|VARCHAR|1"), QStringLiteral("Acquired|DATETIME|0"),
                           QStringLiteral("Cost|CURRENCY|0")}));
}

TEST_F(AccessFileTest, OpeningConvertsOnceKeepsTheOriginalAndSpeaksTheDialect)
{
    const QFileDevice::Permissions shared = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(copy(assets), shared);
    connect(assets);
    con.Open();
    // The query is in the Access dialect, with bracketed names and #…# date literals, and runs
    // against the converted file.
    EXPECT_EQ(query(QStringLiteral("SELECT [Asset No], Make FROM [Asset Items] WHERE Acquired < #1999/01/01# "
                                   "AND [Serial No] LIKE 'FC%'")),
              (QStringList{QStringLiteral("30052|FurnTown"), QStringLiteral("30056|FurnTown")}));
    EXPECT_EQ(query(QStringLiteral("SELECT SUM(Cost) AS Total FROM [Asset Items] WHERE Acquired < #1999/01/01#")),
              QStringList{QStringLiteral("16381.5")});
    con.Close();
    // After the first open, the original is kept byte for byte under the .access name, and the
    // opened name now holds the SQLite file.
    EXPECT_EQ(work.readFile(QStringLiteral("ASampleDatabase.access.accdb")), fixtureBytes(assets));
    EXPECT_TRUE(work.readFile(assets).startsWith("SQLite format 3"));
    EXPECT_EQ(QFile::permissions(work.filePath(assets)) & 0x7077, shared | QFileDevice::WriteOwner);   // not the user bits

    // The file under the opened name is already SQLite, so no second kept copy or temporary file
    // may appear.
    con.Open();   // already converted: nothing more happens
    EXPECT_EQ(folder(), (QStringList{assets, QStringLiteral("ASampleDatabase.access.accdb")}));
}

TEST_F(AccessFileTest, GridShowsTheRowsAndItsEditsAreSavedInTheConvertedFile)
{
    copy(assets);
    connect(assets);
    // The table feeds the data source, and the data source feeds the grid; opening the table fills
    // the grid with all 65 rows.
    TADOTable tbl;
    tbl.setConnection(&con);
    tbl.setTableName(QStringLiteral("Asset Items"));
    TDataSource source;
    source.setDataSet(&tbl);
    TDBGrid grid;
    grid.setDataSource(&source);
    tbl.Open();
    ASSERT_EQ(grid.rowCount(), 65);
    EXPECT_EQ(grid.cellText(0, 0), QStringLiteral("30050"));
    // Column 7 is Acquired; the grid shows the date with slashes, while the file stores it as
    // 1997-09-02.
    EXPECT_EQ(grid.cellText(0, 7), QStringLiteral("1997/09/02"));

    // Edits the first row, asset 30050. The non-ASCII text checks that UTF-8 comes through, and
    // the check reads the SQLite file directly, not through the connection.
    tbl.Edit();
    tbl.FieldByName(QStringLiteral("Cost"))->setAsFloat(2000.25);
    tbl.FieldByName(QStringLiteral("Comments"))->setAsString(QStringLiteral("Größer – €"));
    tbl.Post();
    EXPECT_EQ(fileRows(work.filePath(assets),
                       QStringLiteral("SELECT Cost, Comments FROM \"Asset Items\" WHERE \"Asset No\" = '30050'")),
              QStringList{QStringLiteral("2000.25|Größer – €")});
    EXPECT_EQ(work.readFile(QStringLiteral("ASampleDatabase.access.accdb")), fixtureBytes(assets));
}

TEST_F(AccessFileTest, KeptNameThatIsTakenIsNeverOverwritten)
{
    // A foreign file already holds the first kept name, so the original must go to the next kept
    // name, Health.access-2.mdb.
    copy(dates, QStringLiteral("Health.mdb"));
    work.writeFile(QStringLiteral("Health.access.mdb"), "someone else's file");
    connect(QStringLiteral("Health.mdb"));
    con.Open();
    con.Close();
    EXPECT_EQ(work.readFile(QStringLiteral("Health.access.mdb")), QByteArray("someone else's file"));
    EXPECT_EQ(work.readFile(QStringLiteral("Health.access-2.mdb")), fixtureBytes(dates));

    // The same Access file put back and opened again is kept once, not twice.
    copy(dates, QStringLiteral("Health.mdb"));
    // The put-back original matches the copy already kept as Health.access-2.mdb, so the folder
    // still has exactly three files and the table is readable again.
    con.Open();
    EXPECT_EQ(folder(), (QStringList{QStringLiteral("Health.access-2.mdb"), QStringLiteral("Health.access.mdb"),
                                     QStringLiteral("Health.mdb")}));
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM DateTest")), QStringList{QStringLiteral("6")});
}

TEST_F(AccessFileTest, ReadOnlyConnectionConvertsACopyAndChangesNothingBesideTheFile)
{
    copy(dates);
    // With Mode=Read, the query runs on a converted copy elsewhere, so the folder keeps only the
    // original, with the same bytes.
    con.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Mode=Read").arg(dates));
    qry.setConnection(&con);
    EXPECT_EQ(query(QStringLiteral("SELECT ShortTextCol FROM DateTest WHERE DateTimeCol < #1900/01/01#")),
              (QStringList{QStringLiteral("Pre-1900 years"), QStringLiteral("Pre-1000 years")}));
    EXPECT_EQ(folder(), QStringList{dates});
    EXPECT_EQ(work.readFile(dates), fixtureBytes(dates));
}

// A case cuts a real fixture short, or replaces everything after its header with filler.
struct DamageCase {
    const char* name;
    const char* fixture;
    int keep;   // bytes of the real file kept; -1: garbage after a Jet header
};

const DamageCase damageCases[] = {
    {"CutInAPage", "DateTestDatabase.mdb", 150000},
    {"CutAtAPageBeforeItsRows", "DateTestDatabase.mdb", 20 * 4096},
    {"CutInsideTheTableList", "ASampleDatabase.accdb", 16 * 4096},
    {"OnlyTheFirstPage", "ASampleDatabase.accdb", 4096},
    {"HeaderThenGarbage", "DateTestDatabase.mdb", -1},
};

// Takes SetUp and its fixture check from AccessFileTest, and the case from the parameter.
class DamagedAccessFile : public AccessFileTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedAccessFile, FailsNamingTheFileAndLeavesItAsItWas)
{
    const DamageCase& c = GetParam();
    QByteArray bytes = fixtureBytes(QString::fromLatin1(c.fixture));
    // A negative keep keeps only the first 20 bytes and adds eight 4096-byte blocks of one
    // repeated filler byte.
    if (c.keep < 0)
        bytes = bytes.left(20) + QByteArray(8 * 4096, '\x5a');
    else
        bytes.truncate(c.keep);
    work.writeFile(QStringLiteral("Health.mdb"), bytes);
    connect(QStringLiteral("Health.mdb"));
    // Opening must fail with a message that names the file, stay unconnected, leave the bytes as
    // written, and leave no other file behind.
    const QString message = openFailure();
    EXPECT_TRUE(message.contains(QLatin1String("Health.mdb"))) << message.toStdString();
    EXPECT_FALSE(con.Connected());
    EXPECT_EQ(work.readFile(QStringLiteral("Health.mdb")), bytes);
    EXPECT_EQ(folder(), QStringList{QStringLiteral("Health.mdb")});
}

// Each instance is named after its case, so a failure names the damage.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedAccessFile, ::testing::ValuesIn(damageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccessFileTest, FileThatIsNeitherAccessNorADatabaseStaysUnrecognized)
{
    // Five thousand 'x' bytes start like neither an Access file nor an SQLite file, so opening
    // throws and nothing is written beside the file.
    work.writeFile(QStringLiteral("Health.mdb"), QByteArray(5000, 'x'));
    connect(QStringLiteral("Health.mdb"));
    EXPECT_THROW(con.Open(), EOleException);
    EXPECT_EQ(folder(), QStringList{QStringLiteral("Health.mdb")});
}

// Root writes in any folder, so as root the opening is done by a child process that gives
// root up; the message comes back through a pipe.
QString openAsAnotherUser(const std::function<QString()>& open)
{
    // Without root, open runs directly in this process.
    if (::geteuid() != 0)
        return open();
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("no pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(channel[0]);
        // The child drops its supplementary groups, then the group, then the user, in that order,
        // because after setuid it could no longer change groups. If any step fails, it sends a
        // fixed message that the test's expectations reject.
        const QByteArray message = (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0)
                                       ? open().toUtf8()
                                       : QByteArray("cannot give up root");
        (void)!::write(channel[1], message.constData(), size_t(message.size()));
        ::_exit(0);
    }
    ::close(channel[1]);
    // The parent closes its write end first, so read returns 0 once the child's copy closes when
    // it exits, instead of blocking forever.
    QByteArray message;
    char buffer[1024];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, n);
    ::close(channel[0]);
    ::waitpid(pid, nullptr, 0);
    return QString::fromUtf8(message);
}

TEST_F(AccessFileTest, FolderWithoutWriteAccessFailsClearlyAndKeepsTheFile)
{
    // The locked folder and the file lose write access, while the working folder keeps write
    // access for the owner.
    QDir(work.path()).mkdir(QStringLiteral("locked"));
    copy(dates, QStringLiteral("locked/Health.mdb"));
    const auto readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(work.path(), readable | QFile::WriteOwner);
    QFile::setPermissions(work.filePath(QStringLiteral("locked")), readable);
    QFile::setPermissions(work.filePath(QStringLiteral("locked/Health.mdb")), QFile::ReadOwner | QFile::ReadOther);
    connect(QStringLiteral("locked/Health.mdb"));
    // The open runs as an unprivileged user when the test runs as root; the message must name the
    // file and say that it cannot be written.
    const QString message = openAsAnotherUser([this] { return openFailure(); });
    EXPECT_TRUE(message.contains(QLatin1String("Health.mdb")) && message.contains(QLatin1String("written")))
        << message.toStdString();
    // Gives the owner write access to the locked folder again, so its file can be removed later.
    QFile::setPermissions(work.filePath(QStringLiteral("locked")), readable | QFile::WriteOwner);
    EXPECT_EQ(work.readFile(QStringLiteral("locked/Health.mdb")), fixtureBytes(dates));
    EXPECT_EQ(QDir(work.filePath(QStringLiteral("locked"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Health.mdb")});
}

// A reader that hangs or crashes on a damaged file ends in an error, not with the program.
TEST(ConversionApart, HangAndCrashBecomeErrors)
{
    // convertApart runs `work` in a separate process, and failures come back as an EOleException
    // whose message the lambda returns; it returns an empty string when nothing is thrown.
    const QString file = QStringLiteral("Health.mdb");
    // Only the hang waits out its limit; a crash reported by a sanitizer takes its time.
    auto messageOf = [&](const std::function<ConversionReport()>& work, int limitMs = 30000) {
        try {
            convertApart(file, work, limitMs);
        } catch (const EOleException& e) {
            return e.message();
        }
        return QString();
    };
    // The child waits forever, so only the 500 ms limit ends it, which becomes the message that it
    // does not come to an end.
    EXPECT_TRUE(messageOf([]() -> ConversionReport {
                    for (;;)
                        ::pause();
                }, 500).contains(QLatin1String("does not come to an end")));
    // The child kills itself with SIGSEGV, which must be reported as a failure, not crash the
    // test.
    EXPECT_TRUE(messageOf([]() -> ConversionReport {
                    std::raise(SIGSEGV);
                    return {};
                }).contains(QLatin1String("failed on it")));
    // The child writes to standard error and returns a report with no tables; the resulting error
    // message must carry that stderr line.
    EXPECT_TRUE(messageOf([]() -> ConversionReport {
                    std::fprintf(stderr, "offset 69632 is beyond EOF\n");
                    return {QStringLiteral("Health.mdb"), QStringLiteral("Jet 4"), {}, {}, {}};
                }).contains(QLatin1String("beyond EOF")));
    // A table name with spaces and double quotes must survive the percent-encoded report lines
    // unchanged, and so must its counts and notes.
    const ConversionReport passed = convertApart(file, [&] {
        return ConversionReport{file, QStringLiteral("Jet 3"), {{QStringLiteral("Members \"A\" 1"), 14, 14}},
                                {QStringLiteral("a note")}, {}};
    });
    EXPECT_EQ(passed.format, QStringLiteral("Jet 3"));
    ASSERT_EQ(passed.tables.size(), 1u);
    EXPECT_EQ(passed.tables[0].name, QStringLiteral("Members \"A\" 1"));
    EXPECT_EQ(passed.tables[0].rowsWritten, 14);
    EXPECT_EQ(passed.notes, QStringList{QStringLiteral("a note")});
}

TEST(KeptName, SaysWhatTheFileIs)
{
    // keptName puts .access before the last extension, as .access-N when a number is given, or
    // appends it when there is no extension.
    EXPECT_EQ(keptName(QStringLiteral("/d/Health.mdb")), QStringLiteral("/d/Health.access.mdb"));
    EXPECT_EQ(keptName(QStringLiteral("/d/A Sample.accdb"), 3), QStringLiteral("/d/A Sample.access-3.accdb"));
    EXPECT_EQ(keptName(QStringLiteral("/d/music")), QStringLiteral("/d/music.access"));
}

} // namespace
