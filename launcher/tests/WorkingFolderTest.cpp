/*
 * Tests WorkingFolder, which copies a program's installed samples into the user's working folder
 * and can later restore them. The fixture gives a fake suite two fitroster samples. prepare()
 * copies only the samples not already present. reset() first moves each sample-named file that
 * exists into a backup folder named from the given time, then copies the samples again. Files that
 * are not samples stay where they are. When the folder cannot be made, both calls return false.
 */
#include "Catalog.h"
#include "FakeSuite.h"
#include "WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class WorkingFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        suite.addSample(QStringLiteral("fitroster"), QStringLiteral("Health.mdb"), "pristine health");
        suite.addSample(QStringLiteral("fitroster"), QStringLiteral("HealthBackup.mdb"), "pristine backup");
    }
    QString file(const QString& name) const { return folder.path() + QLatin1Char('/') + name; }
    QByteArray read(const QString& name) const { return FakeSuite::read(file(name)); }

    FakeSuite suite;
    // Members are built in declaration order, so suite must stay above folder; otherwise folder
    // would read the layout of an unconstructed suite.
    WorkingFolder folder{suite.layout().samplesFolder(*Catalog::find(QStringLiteral("fitroster"))),
                         suite.workingFolder(QStringLiteral("fitroster"))};
    QString error;
    // A fixed time makes the backup folder's name predictable down to the second.
    const QDateTime noon{QDate(2026, 12, 17), QTime(12, 0, 5)};
};

TEST_F(WorkingFolderTest, FirstStartCopiesTheSamplesAsTheUsersOwnFiles)
{
    ASSERT_TRUE(folder.prepare(&error)) << error.toStdString();
    EXPECT_EQ(read(QStringLiteral("Health.mdb")), "pristine health");
    EXPECT_EQ(read(QStringLiteral("HealthBackup.mdb")), "pristine backup");
    // The installed samples are read only; the copies must not be.
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("Health.mdb"))).isWritable());
}

TEST_F(WorkingFolderTest, AFileAlreadyThereIsKept)
{
    QDir().mkpath(folder.path());
    // Files written before prepare() stand for the user's own work, whether they share a sample's
    // name or not.
    FakeSuite::write(file(QStringLiteral("Health.mdb")), "the user's members");
    FakeSuite::write(file(QStringLiteral("notes.txt")), "mine");
    ASSERT_TRUE(folder.prepare(&error));
    EXPECT_EQ(read(QStringLiteral("Health.mdb")), "the user's members");
    EXPECT_EQ(read(QStringLiteral("HealthBackup.mdb")), "pristine backup");
    EXPECT_EQ(read(QStringLiteral("notes.txt")), "mine");
}

TEST_F(WorkingFolderTest, ResetMovesReplacedFilesIntoADatedBackupFirst)
{
    ASSERT_TRUE(folder.prepare(&error));
    FakeSuite::write(file(QStringLiteral("Health.mdb")), "changed members");
    FakeSuite::write(file(QStringLiteral("notes.txt")), "mine");

    QString backup;
    ASSERT_TRUE(folder.reset(noon, &backup, &error)) << error.toStdString();
    // The backup lies inside the working folder and is named "Backup" followed by the time, with
    // dots between hours, minutes and seconds.
    EXPECT_EQ(backup, file(QStringLiteral("Backup 2026-12-17 12.00.05")));
    EXPECT_EQ(FakeSuite::read(backup + QStringLiteral("/Health.mdb")), "changed members");
    // HealthBackup.mdb was never changed yet still moved: every sample-named file present is
    // backed up, not only the changed ones.
    EXPECT_EQ(FakeSuite::read(backup + QStringLiteral("/HealthBackup.mdb")), "pristine backup");
    EXPECT_EQ(read(QStringLiteral("Health.mdb")), "pristine health");
    // A file that is no sample is not the reset's business.
    EXPECT_EQ(read(QStringLiteral("notes.txt")), "mine");
    EXPECT_FALSE(QFileInfo::exists(backup + QStringLiteral("/notes.txt")));

    // A second reset within the same second never mixes into the first backup.
    FakeSuite::write(file(QStringLiteral("Health.mdb")), "changed again");
    QString second;
    ASSERT_TRUE(folder.reset(noon, &second, &error));
    // The same time gives the same name, so " (2)" is appended rather than reusing the first
    // backup.
    EXPECT_EQ(second, file(QStringLiteral("Backup 2026-12-17 12.00.05 (2)")));
    EXPECT_EQ(FakeSuite::read(second + QStringLiteral("/Health.mdb")), "changed again");
    EXPECT_EQ(FakeSuite::read(backup + QStringLiteral("/Health.mdb")), "changed members");
}

TEST_F(WorkingFolderTest, ResetOfAnEmptyFolderNeedsNoBackup)
{
    // backup starts non-empty to show that reset() clears it when nothing had to be moved.
    QString backup = QStringLiteral("stale");
    ASSERT_TRUE(folder.reset(noon, &backup, &error));
    EXPECT_TRUE(backup.isEmpty());
    EXPECT_EQ(read(QStringLiteral("Health.mdb")), "pristine health");
    // No subfolder means no empty backup folder was created.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(WorkingFolderTest, AFolderThatCannotBeMadeIsReported)
{
    // A file stands where the working folder's parent should be.
    FakeSuite::write(suite.home() + QStringLiteral("/Lesson Desk"), "in the way");
    EXPECT_FALSE(folder.prepare(&error));
    EXPECT_NE(error.indexOf(QStringLiteral("Cannot make the working folder")), -1) << error.toStdString();
    QString backup;
    // reset() fails for the same reason as prepare(), since it must also make the folder.
    EXPECT_FALSE(folder.reset(noon, &backup, &error));
}

} // namespace
