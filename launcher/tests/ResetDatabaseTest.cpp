#include "Catalog.h"
#include "DatabaseProcesses.h"
#include "FakeSuite.h"
#include "LauncherWindow.h"
#include "ScriptedDialogHost.h"
#include "WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr int kMembers = 3000;

// A database read as it lies, on its own: "members|integrity", or SQLite's complaint.
QString members(const QString& path)
{
    return valueAsItLies(path, "SELECT (SELECT count(*) FROM members) || '|' || "
                               "(SELECT integrity_check FROM pragma_integrity_check)");
}

const QString whole = QStringLiteral("%1|ok").arg(kMembers);

// "Reset sample files" on fitroster's folder, where the learner's Health.mdb holds 3,000
// members and the pristine sample one.
class ResetDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString pristine = QDir::temp().filePath(QStringLiteral("lesson-reset-sample-%1.mdb").arg(::getpid()));
        QFile::remove(pristine);
        runOnFile(pristine, "CREATE TABLE members (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO members (name) VALUES ('pristine');");
        suite.addSample(QStringLiteral("fitroster"), QStringLiteral("Health.mdb"), FakeSuite::read(pristine));
        QFile::remove(pristine);
        ASSERT_TRUE(folder.prepare(&error)) << error.toStdString();
        QFile::remove(db);
        runOnFile(db, "CREATE TABLE members (id INTEGER PRIMARY KEY, name TEXT);"
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
                      "INSERT INTO members (name) SELECT 'Member number ' || i FROM n;");
        ASSERT_EQ(members(db), whole);
    }
    QString inFolder(const QString& name) const { return folder.path() + QLatin1Char('/') + name; }
    QStringList left() const
    {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QStringList inBackup(const QString& backup) const
    {
        return QDir(backup).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    FakeSuite suite;
    WorkingFolder folder{suite.layout().samplesFolder(*Catalog::find(QStringLiteral("fitroster"))),
                         suite.workingFolder(QStringLiteral("fitroster"))};
    QString db = folder.path() + QStringLiteral("/Health.mdb");
    QString error;
    const QDateTime noon{QDate(2026, 12, 17), QTime(12, 0, 5)};
};

// A program killed while it rewrote every member leaves a hot journal: the file alone is not
// the learner's data. Reset settles it before the move, so the backup alone is whole, and no
// journal is left to be applied to the fresh sample.
TEST_F(ResetDatabaseTest, AHotJournalIsSettledAndTheBackupIsWhole)
{
    killedWhileWriting(db, "PRAGMA cache_size = 10; BEGIN;"
                           "UPDATE members SET name = name || ' with a much longer name than before';");
    ASSERT_TRUE(QFileInfo::exists(db + QStringLiteral("-journal")));

    QString backup;
    ASSERT_TRUE(folder.reset(noon, &backup, &error)) << error.toStdString();
    EXPECT_EQ(members(db), QStringLiteral("1|ok"));
    EXPECT_EQ(left(), QStringList{QStringLiteral("Health.mdb")});
    EXPECT_EQ(members(backup + QStringLiteral("/Health.mdb")), whole);
    EXPECT_EQ(inBackup(backup), QStringList{QStringLiteral("Health.mdb")});
    runOnFile(db, "INSERT INTO members (name) VALUES ('a new member')");   // the fresh file takes writes
    EXPECT_EQ(members(db), QStringLiteral("2|ok"));
}

// In write-ahead mode the last committed changes may still be only in the log: the file
// without its log has lost them. They reach the backup.
TEST_F(ResetDatabaseTest, ChangesStillInTheWriteAheadLogReachTheBackup)
{
    runOnFile(db, "PRAGMA journal_mode = WAL");
    killedWhileWriting(db, "PRAGMA wal_autocheckpoint = 0; INSERT INTO members (name) VALUES ('joined today');");
    ASSERT_TRUE(QFileInfo::exists(db + QStringLiteral("-wal")));

    QString backup;
    ASSERT_TRUE(folder.reset(noon, &backup, &error)) << error.toStdString();
    EXPECT_EQ(members(db), QStringLiteral("1|ok"));
    EXPECT_EQ(left(), QStringList{QStringLiteral("Health.mdb")});
    EXPECT_EQ(members(backup + QStringLiteral("/Health.mdb")), QStringLiteral("%1|ok").arg(kMembers + 1));
}

// A journal whose database was deleted by hand must not meet the sample put in its place.
TEST_F(ResetDatabaseTest, AJournalLeftWithoutItsFileGoesToTheBackupToo)
{
    killedWhileWriting(db, "PRAGMA cache_size = 10; BEGIN;"
                           "UPDATE members SET name = name || ' with a much longer name than before';");
    QFile::remove(db);
    ASSERT_TRUE(QFileInfo::exists(db + QStringLiteral("-journal")));

    QString backup;
    ASSERT_TRUE(folder.reset(noon, &backup, &error)) << error.toStdString();
    EXPECT_EQ(left(), QStringList{QStringLiteral("Health.mdb")});
    EXPECT_EQ(members(db), QStringLiteral("1|ok"));
    EXPECT_EQ(inBackup(backup), QStringList{QStringLiteral("Health.mdb-journal")});
}

// While a running program has the database open, its writes would fail or land in the
// backup: the reset is refused, naming the program, and nothing moves.
TEST_F(ResetDatabaseTest, ADatabaseARunningProgramHasOpenIsNotReset)
{
    QProcess holder;
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 3<\"$0\"; echo ready; exec sleep 60"), db});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    // "ready" comes from the shell just before it turns into sleep; that turn is awaited too.
    QFile name(QStringLiteral("/proc/%1/comm").arg(holder.processId()));
    const auto holderName = [&name] {
        if (!name.open(QIODevice::ReadOnly))
            return QByteArray();
        const QByteArray text = name.readAll().trimmed();
        name.close();
        return text;
    };
    for (int tries = 0; tries < 1000 && holderName() != "sleep"; ++tries)
        QThread::msleep(10);

    QString backup;
    EXPECT_FALSE(folder.reset(noon, &backup, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Health.mdb is open in sleep (process %1)").arg(holder.processId())))
        << error.toStdString();
    EXPECT_TRUE(backup.isEmpty());
    EXPECT_EQ(members(db), whole);
    EXPECT_EQ(left(), QStringList{QStringLiteral("Health.mdb")});

    // Through the window: the box says so before any question is asked.
    ScriptedDialogHost host;
    setDialogHost(&host);
    {
        LauncherWindow window(suite.layout(), false);
        const auto items = window.lstGallery->findItems(QStringLiteral("Fitroster"), Qt::MatchStartsWith);
        ASSERT_EQ(items.size(), 1);
        window.lstGallery->setCurrentItem(items.first());
        window.btnReset->click();
        const auto boxes = host.take();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, QStringLiteral("error"));
        EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Health.mdb is open in sleep"))) << boxes[0].text.toStdString();
    }
    setDialogHost(nullptr);

    holder.kill();
    holder.waitForFinished();
    ASSERT_TRUE(folder.reset(noon, &backup, &error)) << error.toStdString();
    EXPECT_EQ(members(backup + QStringLiteral("/Health.mdb")), whole);
}

} // namespace
