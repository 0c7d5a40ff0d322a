/*
 * Runs the import command in-process on a copy of a real Access fixture in a temporary folder, and
 * once as two separate processes racing on one file. The run helper clears the captured text,
 * calls runImportCommand with streams backed by strings and flushes them, so out and err hold
 * everything printed. Checks compare the exact report, the SQLite header of the result, the kept
 * original and the exact folder listing, so any stray temporary file fails a test.
 */
#include "ImportCommand.h"

#include "QtPrinters.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

const QString fixtures = QStringLiteral(LESSON_ACCESS_FIXTURES);

// The command run with its arguments in a fresh folder holding a copy of a real Access file.
class ImportCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the fixture folder every test is skipped rather than failed.
        if (!QFileInfo(fixtures).isDir())
            GTEST_SKIP() << "The real Access files are not here (" << fixtures.toStdString()
                         << "); the command's tests are skipped.";
        QFile fixture(QDir(fixtures).filePath(QStringLiteral("DateTestDatabase.mdb")));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        // The fixture's bytes are kept to prove later that the Access file was left unchanged.
        original = fixture.readAll();
        work.writeFile(QStringLiteral("Dates.mdb"), original);
    }

    int run(const QStringList& arguments)
    {
        out.clear();
        err.clear();
        QTextStream outStream(&out), errStream(&err);
        const int status = runImportCommand(arguments, outStream, errStream);
        // QTextStream buffers its writes; without the flush, out and err could still be missing
        // text.
        outStream.flush();
        errStream.flush();
        return status;
    }

    TempWorkDir work;
    QByteArray original;
    QString out, err;
};

TEST_F(ImportCommandTest, ConvertsIntoANewFileAndPrintsRowsPerTable)
{
    EXPECT_EQ(run({QStringLiteral("Dates.mdb"), QStringLiteral("Dates.db")}), 0) << err.toStdString();
    EXPECT_EQ(out, QStringLiteral("Converted 'Dates.mdb' from the Access format (Jet 4):\n"
                                  "  DateTest: 6 rows read, 6 written\n"
                                  "  written to 'Dates.db'\n"));
    // The result starts with the SQLite file header.
    EXPECT_TRUE(work.readFile(QStringLiteral("Dates.db")).startsWith("SQLite format 3"));
    EXPECT_EQ(work.readFile(QStringLiteral("Dates.mdb")), original);
    // Only the source and the result are there: no temporary or backup file is left.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(ImportCommandTest, WithoutAnOutputConvertsInPlaceAsAProgramWould)
{
    EXPECT_EQ(run({QStringLiteral("Dates.mdb")}), 0) << err.toStdString();
    EXPECT_TRUE(out.endsWith(QStringLiteral("  the original is kept as 'Dates.access.mdb'\n"))) << out.toStdString();
    // In place, the original bytes move to the .access name and the converted database takes the
    // old name.
    EXPECT_EQ(work.readFile(QStringLiteral("Dates.access.mdb")), original);
    EXPECT_TRUE(work.readFile(QStringLiteral("Dates.mdb")).startsWith("SQLite format 3"));
}

struct FailureCase {
    const char* name;
    QStringList arguments;
    int status;
    const char* says;
};

TEST_F(ImportCommandTest, FailuresExitNonZeroWithAClearMessageAndChangeNothing)
{
    work.writeFile(QStringLiteral("notes.mdb"), "just some text\n");
    // The first 150000 bytes of the fixture keep a real Access header but cannot be read to the
    // end.
    work.writeFile(QStringLiteral("cut.mdb"), original.left(150000));
    work.writeFile(QStringLiteral("taken.db"), "mine");
    const FailureCase cases[] = {
        {"NoArguments", {}, 2, "Usage: lessondesk-import-access FILE [OUT]"},
        {"TooMany", {"Dates.mdb", "a.db", "b.db"}, 2, "Usage:"},
        {"Missing", {"nothing.mdb"}, 1, "'nothing.mdb' cannot be found"},
        {"NotAccess", {"notes.mdb"}, 1, "'notes.mdb' is not an Access database file"},
        {"Damaged", {"cut.mdb", "cut.db"}, 1, "Cannot read the Access file 'cut.mdb'"},
        {"OutputTaken", {"Dates.mdb", "taken.db"}, 1, "'taken.db' already exists"},
        {"OutputFolderMissing", {"Dates.mdb", "no/such/folder/out.db"}, 1, "cannot be written"},
    };
    const QStringList before = QDir(work.path()).entryList(QDir::Files | QDir::Hidden);
    for (const FailureCase& c : cases) {
        EXPECT_EQ(run(c.arguments), c.status) << c.name;
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.says))) << c.name << ": " << err.toStdString();
        // Every failure writes only to err.
        EXPECT_TRUE(out.isEmpty()) << c.name;
    }
    // Not one file was created or removed by any of the seven failures.
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_EQ(work.readFile(QStringLiteral("Dates.mdb")), original);
    EXPECT_EQ(work.readFile(QStringLiteral("taken.db")), QByteArray("mine"));
}

// Two commands started together on one file: one converts it; the other finds it converted,
// either while it waits for the first or, started late, at its first look; the kept original
// is the Access file, every time.
TEST_F(ImportCommandTest, TwoCommandsAtOnceConvertTheFileOnce)
{
    // Twenty rounds, because which command wins depends on timing.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QFile::remove(work.filePath(QStringLiteral("Dates.access.mdb")));
        work.writeFile(QStringLiteral("Dates.mdb"), original);
        QProcess first, second;
        for (QProcess* command : {&first, &second}) {
            command->setWorkingDirectory(work.path());
            command->start(QStringLiteral(LESSON_IMPORT_COMMAND), {QStringLiteral("Dates.mdb")});
        }
        QString said;
        for (QProcess* command : {&first, &second}) {
            // Each process gets up to 60 seconds to finish.
            ASSERT_TRUE(command->waitForFinished(60000));
            said += QString::fromUtf8(command->readAllStandardOutput() + command->readAllStandardError());
        }
        // The losing command exits 1 only when it first looked after the file had already become
        // SQLite, and so reported it as not Access; otherwise both exit 0.
        EXPECT_EQ(first.exitCode() + second.exitCode(), said.contains(QLatin1String("is not an Access")) ? 1 : 0)
            << said.toStdString();
        EXPECT_EQ(said.count(QLatin1String("Converted 'Dates.mdb'")), 1) << attempt << said.toStdString();
        // Exactly one of the two ways of losing appears in each round.
        EXPECT_EQ(said.count(QLatin1String("was converted meanwhile by another program"))
                      + said.count(QLatin1String("'Dates.mdb' is not an Access database file")),
                  1)
            << said.toStdString();
        ASSERT_EQ(QDir(work.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  (QStringList{QStringLiteral("Dates.access.mdb"), QStringLiteral("Dates.mdb")}))
            << attempt;
        // The kept original is the Access file, never the converted one.
        ASSERT_EQ(work.readFile(QStringLiteral("Dates.access.mdb")), original) << attempt;
        ASSERT_TRUE(work.readFile(QStringLiteral("Dates.mdb")).startsWith("SQLite format 3")) << attempt;
    }
}

TEST_F(ImportCommandTest, HelpIsPrintedAndSucceeds)
{
    EXPECT_EQ(run({QStringLiteral("--help")}), 0);
    EXPECT_TRUE(out.startsWith(QStringLiteral("Usage: lessondesk-import-access FILE [OUT]")));
}

} // namespace
