#include "DatabaseFiles.h"

#include "DatabaseProcesses.h"
#include "QtPrinters.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

using namespace databasefiles;

namespace {

constexpr int kMembers = 3000;

// One answer of a database read on its own: "rows|names that end in x|integrity" or the
// failure's message, the file as it lies.
QString readMembers(const QString& path)
{
    return valueAsItLies(path, "SELECT (SELECT count(*) FROM members) || '|' || (SELECT count(*) FROM members WHERE name LIKE '%x')"
                               " || '|' || (SELECT integrity_check FROM pragma_integrity_check)");
}

const QString whole = QStringLiteral("%1|0|ok").arg(kMembers);

// The bytes of a file alone, copied the way a careless backup copies it.
void copyAlone(const QString& from, const QString& to)
{
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(from, to));
}

} // namespace

class DatabaseFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = work.filePath(QStringLiteral("Health.mdb"));
        runOnFile(db, "CREATE TABLE members (id INTEGER PRIMARY KEY, name TEXT);"
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                      "INSERT INTO members (name) SELECT 'Member number ' || i FROM n;");
        ASSERT_EQ(readMembers(db), whole);
    }

    // A program killed while writing: a child process changes every row inside a
    // transaction with a page cache so small that the changed pages reach the file before
    // the commit, then dies. The journal left beside the file is hot.
    void killWriterMidChange()
    {
        killedWhileWriting(db, "PRAGMA cache_size = 10; BEGIN;"
                               "UPDATE members SET name = name || ' with a much longer name than before, x';");
        ASSERT_TRUE(QFileInfo::exists(db + QStringLiteral("-journal")));
        // The fault being guarded against: the file without its journal is not the data.
        copyAlone(db, work.filePath(QStringLiteral("alone.db")));
        ASSERT_NE(readMembers(work.filePath(QStringLiteral("alone.db"))), whole);
    }

    QString companionsLeft(const QString& path) const
    {
        QStringList left;
        for (const QString& companion : companionPaths(path))
            if (QFileInfo::exists(companion))
                left << QFileInfo(companion).fileName();
        return left.join(u',');
    }

    TempWorkDir work;
    QString db;
};

TEST_F(DatabaseFilesTest, SettlingRollsAHotJournalBackSoTheFileAloneIsWhole)
{
    killWriterMidChange();
    QString error;
    ASSERT_TRUE(settle(db, &error)) << error.toStdString();
    EXPECT_EQ(companionsLeft(db), QString());
    copyAlone(db, work.filePath(QStringLiteral("alone.db")));
    EXPECT_EQ(readMembers(work.filePath(QStringLiteral("alone.db"))), whole);
}

TEST_F(DatabaseFilesTest, CopyOfAFileWithAHotJournalIsWholeOnItsOwn)
{
    killWriterMidChange();
    QString error;
    const QString copy = work.filePath(QStringLiteral("Backup/Health.mdb"));
    ASSERT_TRUE(QDir().mkpath(work.filePath(QStringLiteral("Backup"))));
    ASSERT_TRUE(copyDatabase(db, copy, &error)) << error.toStdString();
    EXPECT_EQ(companionsLeft(copy), QString());
    EXPECT_EQ(readMembers(copy), whole);
    EXPECT_EQ(readMembers(db), whole);
    // Nothing temporary is left in the backup folder.
    EXPECT_EQ(QDir(work.filePath(QStringLiteral("Backup"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Health.mdb")});
}

// The launcher's reset: the user's file goes to the backup folder, a fresh sample takes its
// name. The journal must go with the user's file and never meet the sample.
TEST_F(DatabaseFilesTest, MoveTakesTheJournalAlongAndAFreshFileInItsPlaceStaysWhole)
{
    killWriterMidChange();
    const QString sample = work.filePath(QStringLiteral("sample.db"));
    runOnFile(sample, "CREATE TABLE members (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO members (name) VALUES ('fresh');");
    ASSERT_TRUE(QDir().mkpath(work.filePath(QStringLiteral("Backup"))));
    const QString moved = work.filePath(QStringLiteral("Backup/Health.mdb"));

    QString error;
    ASSERT_TRUE(moveDatabase(db, moved, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(db));
    EXPECT_EQ(companionsLeft(db), QString());
    ASSERT_TRUE(QFile::copy(sample, db));
    EXPECT_EQ(readMembers(db), QStringLiteral("1|0|ok"));
    EXPECT_EQ(readMembers(moved), whole);
}

// A journal left beside a file that is being replaced (a killed program's) must not be
// applied to the file put back.
TEST_F(DatabaseFilesTest, RestoreRemovesALeftoverJournalOfTheFileItReplaces)
{
    const QString backup = work.filePath(QStringLiteral("Health.backup"));
    QString error;
    ASSERT_TRUE(copyDatabase(db, backup, &error)) << error.toStdString();
    runOnFile(db, "DELETE FROM members WHERE id > 10");
    killWriterMidChange();

    ASSERT_TRUE(restoreDatabase(backup, db, &error)) << error.toStdString();
    EXPECT_EQ(companionsLeft(db), QString());
    EXPECT_EQ(readMembers(db), whole);
    EXPECT_EQ(readMembers(backup), whole);   // the backup stays
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("alone.db"), QStringLiteral("Health.backup"), QStringLiteral("Health.mdb")}));
}

// When the journal cannot be rolled back (the file is read-only to its user), the file and
// its journal are copied together: the copy, opened where it can be written, is whole.
TEST_F(DatabaseFilesTest, AJournalThatCannotBeSettledTravelsWithItsFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";
    killWriterMidChange();
    QFile::setPermissions(db, QFileDevice::ReadOwner);
    QFile::setPermissions(work.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString copy = QDir::temp().filePath(QStringLiteral("lesson-settle-%1.db").arg(::getpid()));
    QString error;
    const bool copied = copyDatabase(db, copy, &error);
    QFile::setPermissions(work.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(copied) << error.toStdString();
    EXPECT_EQ(companionsLeft(copy), QFileInfo(copy).fileName() + QStringLiteral("-journal"));
    runOnFile(copy, "SELECT 1");   // a connection that can write rolls the journal back
    EXPECT_EQ(readMembers(copy), whole);
    for (const QString& file : presentFiles(copy))
        QFile::remove(file);
}

TEST_F(DatabaseFilesTest, ACopyOrMoveNeverTakesANameThatIsTaken)
{
    struct Case {
        const char* name;
        const char* taken;   // the file already there
    } cases[] = {
        {"database", "Copy.mdb"},
        {"its journal", "Copy.mdb-journal"},
        {"its log", "Copy.mdb-wal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString taken = work.filePath(QString::fromLatin1(c.taken));
        work.writeFile(QString::fromLatin1(c.taken), "mine");
        QString error;
        EXPECT_FALSE(copyDatabase(db, work.filePath(QStringLiteral("Copy.mdb")), &error));
        EXPECT_TRUE(error.contains(QStringLiteral("already exists"))) << error.toStdString();
        EXPECT_FALSE(moveDatabase(db, work.filePath(QStringLiteral("Copy.mdb")), &error));
        EXPECT_EQ(work.readFile(QString::fromLatin1(c.taken)), QByteArray("mine"));
        EXPECT_EQ(readMembers(db), whole);
        QFile::remove(taken);
    }
}

TEST_F(DatabaseFilesTest, AFileThatIsNoDatabaseIsCopiedAndMovedAsItIs)
{
    const QByteArray bytes("Name,Surname\r\nAnna,Smit\r\n");
    work.writeFile(QStringLiteral("Friends.CSV"), bytes);
    QString error;
    ASSERT_TRUE(copyDatabase(work.filePath(QStringLiteral("Friends.CSV")), work.filePath(QStringLiteral("Copy.CSV")), &error));
    ASSERT_TRUE(moveDatabase(work.filePath(QStringLiteral("Friends.CSV")), work.filePath(QStringLiteral("Moved.CSV")), &error));
    EXPECT_EQ(work.readFile(QStringLiteral("Copy.CSV")), bytes);
    EXPECT_EQ(work.readFile(QStringLiteral("Moved.CSV")), bytes);
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("Friends.CSV"))));
    EXPECT_FALSE(copyDatabase(work.filePath(QStringLiteral("Friends.CSV")), work.filePath(QStringLiteral("Again.CSV")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Cannot find"))) << error.toStdString();
}

// A database in write-ahead mode that a connection holds open keeps its latest rows in the
// log; the copy holds them.
TEST_F(DatabaseFilesTest, CopyOfADatabaseInWriteAheadModeHoldsWhatIsStillInTheLog)
{
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db).constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                                   "UPDATE members SET name = name || 'x' WHERE id <= 5;",
                           nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(QFileInfo::exists(db + QStringLiteral("-wal")));
    QString error;
    const QString copy = work.filePath(QStringLiteral("Copy.mdb"));
    const bool copied = copyDatabase(db, copy, &error);
    sqlite3_close(holder);
    ASSERT_TRUE(copied) << error.toStdString();
    EXPECT_EQ(readMembers(copy), QStringLiteral("%1|5|ok").arg(kMembers));
}

TEST_F(DatabaseFilesTest, OpenByFindsAnotherProcessHoldingTheFileOrItsJournal)
{
    EXPECT_TRUE(openBy(db).users.empty());
    struct Case {
        const char* name;
        QString file;
    } cases[] = {
        {"the database", db},
        {"its journal", db + QStringLiteral("-journal")},
    };
    work.writeFile(QStringLiteral("Health.mdb-journal"), QByteArray());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OtherProgram holder(holdingOpen(c.file));
        const OpenCheck check = openBy(db);
        holder.release();
        ASSERT_TRUE(holder.started());
        ASSERT_TRUE(holder.acted());
        ASSERT_EQ(check.users.size(), 1u);
        EXPECT_EQ(check.users[0].pid, holder.pid());
        EXPECT_TRUE(describeUsers(check).contains(QStringLiteral("(process %1)").arg(holder.pid())));
        EXPECT_TRUE(openBy(db).users.empty());
    }
    QFile::remove(db + QStringLiteral("-journal"));

    // This process counts only when asked.
    sqlite3* own = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db).constData(), &own), SQLITE_OK);
    sqlite3_exec(own, "SELECT count(*) FROM members", nullptr, nullptr, nullptr);
    EXPECT_TRUE(openBy(db).users.empty());
    ASSERT_EQ(openBy(db, true).users.size(), 1u);
    EXPECT_EQ(openBy(db, true).users[0].pid, ::getpid());
    sqlite3_close(own);
}

TEST_F(DatabaseFilesTest, ABackupFolderNameIsDatedAndNeverTaken)
{
    const QDateTime now(QDate(2026, 3, 14), QTime(9, 5, 7));
    const QString first = freshBackupFolder(work.path(), now);
    EXPECT_EQ(first, work.filePath(QStringLiteral("Backup 2026-03-14 09.05.07")));
    ASSERT_TRUE(QDir().mkpath(first));
    EXPECT_EQ(freshBackupFolder(work.path(), now), first + QStringLiteral(" (2)"));
}

// Another program in the middle of a change: a change still in its memory leaves the file as
// last committed, and the copy is that; a change already spilling into the file holds the
// file's lock, and the copy is refused with a clear message rather than taken half-written.
TEST_F(DatabaseFilesTest, ACopyWhileAnotherProgramWritesIsTheCommittedStateOrRefused)
{
    struct Case {
        const char* name;
        const char* change;
        bool copied;
    } cases[] = {
        {"a change held in memory", "BEGIN IMMEDIATE; UPDATE members SET name = name || 'x' WHERE id <= 5;", true},
        {"a change spilling into the file",
         "PRAGMA cache_size = 10; BEGIN; UPDATE members SET name = name || ' with a much longer name, x';", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sqlite3* handle = nullptr;   // the other program's
        OtherProgram writer(
            [&] {
                sqlite3_open(QFile::encodeName(db).constData(), &handle);
                return sqlite3_exec(handle, c.change, nullptr, nullptr, nullptr) == SQLITE_OK;
            },
            [&] {
                sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close(handle);
            });
        const QString copy = work.filePath(QStringLiteral("Copy.mdb"));
        QString error;
        const bool copied = copyDatabase(db, copy, &error);
        writer.release();
        ASSERT_TRUE(writer.started());
        ASSERT_TRUE(writer.acted());
        EXPECT_EQ(copied, c.copied) << error.toStdString();
        if (copied) {
            EXPECT_EQ(companionsLeft(copy), QString());
            EXPECT_EQ(readMembers(copy), whole);
        } else {
            EXPECT_TRUE(error.contains(QStringLiteral("another program is writing"))) << error.toStdString();
            EXPECT_FALSE(QFileInfo::exists(copy));
        }
        for (const QString& file : presentFiles(copy))
            QFile::remove(file);
        EXPECT_EQ(readMembers(db), whole);
    }
}
