/*
 * Runs the built lessondesk command as a child process over a FakeSuite and checks its exit status
 * and what it prints. It also checks the record a started program leaves in started.txt and where
 * working folders are made. WorkingFolderPlace walks one user's starts through a documents folder
 * that appears, is dropped or is moved into, and through a lost or unusual remembered place.
 */
#include "FakeSuite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct CommandRun {
    int exitCode;
    QString out;
    QString err;
};

// An empty environment means the suite's own, so a caller cannot run the command with nothing set
// at all.
CommandRun lessondesk(const FakeSuite& suite, const QStringList& arguments,
                      const QProcessEnvironment& environment = {})
{
    QProcess process;
    process.setProcessEnvironment(environment.isEmpty() ? suite.environment() : environment);
    process.start(QStringLiteral(LESSONDESK_COMMAND), arguments);
    // After 20 seconds the expectation fails, but the run is still read and returned, so the
    // caller's checks report too.
    EXPECT_TRUE(process.waitForFinished(20000)) << "lessondesk did not end";
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

struct WrongCase {
    const char* name;
    QStringList arguments;
    const char* named;   // what the message must name
};

class WrongArguments : public ::testing::TestWithParam<WrongCase> {};

// Each wrong call exits with 2, writes nothing to standard output, and names the offending
// argument with the program list on standard error; the leading newline checks that gridcheck and
// chumhall begin lines of that list.
TEST_P(WrongArguments, GiveAMessageAndTheListWithExitCode2)
{
    FakeSuite suite;
    const CommandRun run = lessondesk(suite, GetParam().arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(GetParam().named))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("\ngridcheck "))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("\nchumhall "))) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrongArguments,
    ::testing::Values(WrongCase{"UnknownProgram", {QStringLiteral("sudoku")}, "\"sudoku\""},
                      WrongCase{"TwoPrograms", {QStringLiteral("gridcheck"), QStringLiteral("cardodds")}, "gridcheck cardodds"},
                      WrongCase{"UnknownOption", {QStringLiteral("--fast")}, "--fast"},
                      WrongCase{"UnknownProgramKeepingLocale", {QStringLiteral("--keep-locale"), QStringLiteral("x")}, "\"x\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lessondesk, ListPrintsEachProgramWithWhatItDemonstrates)
{
    FakeSuite suite;
    const CommandRun run = lessondesk(suite, {QStringLiteral("--list")});
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Eighteen lines, one per program, without the Query Lab; the first begins with gridcheck and
    // mentions duplicates.
    ASSERT_EQ(lines.size(), 18) << run.out.toStdString();
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("gridcheck "))) << lines.first().toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral("duplicates")));
    EXPECT_TRUE(lessondesk(suite, {QStringLiteral("--help")}).out.contains(QStringLiteral("--keep-locale")));
}

TEST(Lessondesk, StartsTheProgramInItsWorkingFolderInTheCourseSettings)
{
    FakeSuite suite;
    suite.addProgram(QStringLiteral("gradesheet"));
    suite.addSample(QStringLiteral("gradesheet"), QStringLiteral("marks.csv"), "pristine marks");

    // Given in capitals, the name still starts gradesheet.
    const CommandRun run = lessondesk(suite, {QStringLiteral("GRADESHEET")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString work = suite.workingFolder(QStringLiteral("gradesheet"));
    const QStringList record = QString::fromUtf8(FakeSuite::read(work + QStringLiteral("/started.txt"))).split(QLatin1Char('\n'));
    // The record's lines are, in order: the folder the program started in, LANG, LC_NUMERIC and
    // the path it was started under.
    ASSERT_GE(record.size(), 4) << run.err.toStdString();
    EXPECT_EQ(record[0], work);
    EXPECT_EQ(record[1], QStringLiteral("LANG=en_ZA.UTF-8"));
    EXPECT_EQ(record[2], QStringLiteral("LC_NUMERIC=en_US.UTF-8"));
    // The program's title comes from the name it runs under.
    EXPECT_TRUE(record[3].endsWith(QStringLiteral("/Gradesheet"))) << record[3].toStdString();
    EXPECT_EQ(FakeSuite::read(work + QStringLiteral("/marks.csv")), "pristine marks");

    QFile::remove(work + QStringLiteral("/started.txt"));
    EXPECT_EQ(lessondesk(suite, {QStringLiteral("--keep-locale"), QStringLiteral("gradesheet")}).exitCode, 0);
    // With --keep-locale the record shows LANG=de_DE.UTF-8 and an empty LC_NUMERIC, so the suite's
    // environment reached the program with no course setting added.
    EXPECT_TRUE(FakeSuite::read(work + QStringLiteral("/started.txt")).contains("LANG=de_DE.UTF-8\nLC_NUMERIC=\n"));
}

TEST(Lessondesk, StartsTheQueryLabOnTheWorkingFoldersWithTheDatabasesInPlace)
{
    FakeSuite suite;
    suite.addProgram(QStringLiteral("querylab"));
    suite.addSample(QStringLiteral("townbook"), QStringLiteral("Cities.mdb"), "towns");
    suite.addSample(QStringLiteral("gradesheet"), QStringLiteral("marks.csv"), "marks");

    const CommandRun run = lessondesk(suite, {QStringLiteral("querylab")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The working root is the parent of any program's working folder.
    const QString root = QFileInfo(suite.workingFolder(QStringLiteral("townbook"))).path();
    const QStringList record = QString::fromUtf8(FakeSuite::read(root + QStringLiteral("/started.txt"))).split(QLatin1Char('\n'));
    ASSERT_GE(record.size(), 4) << run.err.toStdString();
    EXPECT_EQ(record[0], root) << "the Query Lab works in the working root";
    EXPECT_TRUE(record[3].endsWith(QStringLiteral("/Querylab"))) << record[3].toStdString();
    EXPECT_EQ(FakeSuite::read(suite.workingFolder(QStringLiteral("townbook")) + QStringLiteral("/Cities.mdb")), "towns")
        << "a program with a database gets its folder first";
    // gradesheet has only a CSV sample, so no folder is made for it.
    EXPECT_FALSE(QFileInfo::exists(suite.workingFolder(QStringLiteral("gradesheet")))) << "one without is left alone";
    EXPECT_TRUE(lessondesk(suite, {QStringLiteral("--help")}).out.contains(QStringLiteral("querylab")));
    // The Query Lab is named in the help but not in the list.
    EXPECT_FALSE(lessondesk(suite, {QStringLiteral("--list")}).out.contains(QStringLiteral("querylab")))
        << "the list holds the programs only";
}

TEST(Lessondesk, AProgramThatIsNotInstalledIsReportedWithExitCode1)
{
    FakeSuite suite;
    const CommandRun run = lessondesk(suite, {QStringLiteral("townbook")});
    EXPECT_EQ(run.exitCode, 1);
    // Nothing was added to the suite, so the executable is missing; the message must name
    // Townbook.
    EXPECT_TRUE(run.err.contains(QStringLiteral("Townbook"))) << run.err.toStdString();
}

// The working folders stay where a user's first start made them, whenever a documents folder
// comes or goes, and a second, empty "Lesson Desk" folder is never made beside the first.
class WorkingFolderPlace : public ::testing::Test {
protected:
    void SetUp() override
    {
        suite.addProgram(QStringLiteral("gradesheet"));
        suite.addSample(QStringLiteral("gradesheet"), QStringLiteral("marks.csv"), "pristine marks");
    }
    // A path under the fake home, or the home itself when none is given.
    QString home(const QString& path = {}) const { return suite.home() + (path.isEmpty() ? QString() : QLatin1Char('/') + path); }
    // The desktop names a documents folder (xdg-user-dirs-update does it at the first login).
    void documentsFolderAppears() const
    {
        QDir().mkpath(home(QStringLiteral("Documents")));
        QDir().mkpath(home(QStringLiteral(".config")));
        // Names the documents folder relative to $HOME, in the form userDirsDocuments in
        // Layout.cpp expands.
        FakeSuite::write(home(QStringLiteral(".config/user-dirs.dirs")), "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
    }
    // Starts gradesheet and answers the folder it was started in; the learner's work is left there.
    QString startedIn() const
    {
        const CommandRun run = lessondesk(suite, {QStringLiteral("gradesheet")});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        QString folder;
        // The three places a root may be in these tests; exactly one must hold the record, which
        // is then removed so the next start writes a fresh one.
        for (const QString& root : {home(QStringLiteral("Lesson Desk")), home(QStringLiteral("Documents/Lesson Desk")),
                                    home(QStringLiteral("Moved/Lesson Desk"))}) {
            const QString record = root + QStringLiteral("/gradesheet/started.txt");
            if (QFile::exists(record)) {
                EXPECT_TRUE(folder.isEmpty()) << "started in two folders";
                folder = root;
                QFile::remove(record);
            }
        }
        // Learner work is left in the folder, so later steps can check that it stayed with the
        // folder.
        FakeSuite::write(folder + QStringLiteral("/gradesheet/my work.txt"), "a learner's answers");
        return folder;
    }
    bool exists(const QString& path) const { return QFileInfo::exists(home(path)); }

    FakeSuite suite;
};

TEST_F(WorkingFolderPlace, MadeInTheDocumentsFolderStaysThereWhenItIsNoLongerNamed)
{
    documentsFolderAppears();
    EXPECT_EQ(startedIn(), home(QStringLiteral("Documents/Lesson Desk")));
    // The desktop's setting goes (another desktop, or xdg-user-dirs removed).
    QFile::remove(home(QStringLiteral(".config/user-dirs.dirs")));
    // Without user-dirs.dirs, documentsFolder falls back to the home folder, so only the
    // remembered place still leads to Documents/Lesson Desk.
    EXPECT_EQ(startedIn(), home(QStringLiteral("Documents/Lesson Desk")));
    EXPECT_FALSE(exists(QStringLiteral("Lesson Desk")));
    // The memory file holds the path and a newline, as rememberWorkRoot writes it.
    EXPECT_EQ(FakeSuite::read(home(QStringLiteral(".config/lessondesk/working-folder"))),
              QFile::encodeName(home(QStringLiteral("Documents/Lesson Desk"))) + '\n');
}

TEST_F(WorkingFolderPlace, MadeBeforeTheDocumentsFolderStaysInTheHomeFolder)
{
    EXPECT_EQ(startedIn(), home(QStringLiteral("Lesson Desk")));
    documentsFolderAppears();
    // The remembered home place exists, so findWorkRoot takes it before the new documents place.
    EXPECT_EQ(startedIn(), home(QStringLiteral("Lesson Desk")));
    EXPECT_FALSE(exists(QStringLiteral("Documents/Lesson Desk")));
    // Found by looking, also when the memory of it is gone.
    QFile::remove(home(QStringLiteral(".config/lessondesk/working-folder")));
    // Without a memory, the documents place does not exist, so the home place, which does, is
    // taken.
    EXPECT_EQ(startedIn(), home(QStringLiteral("Lesson Desk")));
    EXPECT_FALSE(exists(QStringLiteral("Documents/Lesson Desk")));
    EXPECT_EQ(FakeSuite::read(home(QStringLiteral("Lesson Desk/gradesheet/my work.txt"))), "a learner's answers");
}

TEST_F(WorkingFolderPlace, MovedByTheUserIsFoundWhereItCouldHaveBeenMade)
{
    EXPECT_EQ(startedIn(), home(QStringLiteral("Lesson Desk")));
    documentsFolderAppears();
    ASSERT_TRUE(QDir().rename(home(QStringLiteral("Lesson Desk")), home(QStringLiteral("Documents/Lesson Desk"))));
    // The remembered home place is gone and the documents place now exists, so the folder is found
    // there.
    EXPECT_EQ(startedIn(), home(QStringLiteral("Documents/Lesson Desk")));
    EXPECT_FALSE(exists(QStringLiteral("Lesson Desk")));
    EXPECT_EQ(FakeSuite::read(home(QStringLiteral("Documents/Lesson Desk/gradesheet/my work.txt"))), "a learner's answers");
}

TEST_F(WorkingFolderPlace, RememberedPlaceOutsideTheUsualOnesIsKept)
{
    QDir().mkpath(home(QStringLiteral("Moved/Lesson Desk")));
    QDir().mkpath(home(QStringLiteral(".config/lessondesk")));
    FakeSuite::write(home(QStringLiteral(".config/lessondesk/working-folder")),
                     QFile::encodeName(home(QStringLiteral("Moved/Lesson Desk"))) + '\n');
    documentsFolderAppears();
    // A remembered place that exists is taken before the documents folder, even outside the usual
    // places.
    EXPECT_EQ(startedIn(), home(QStringLiteral("Moved/Lesson Desk")));
    EXPECT_FALSE(exists(QStringLiteral("Documents/Lesson Desk")));
}

// Over ssh or from a job without a desktop: one clear line, exit status 1, and nothing made;
// the list and the help still answer.
TEST(Lessondesk, WithoutADisplaySaysSoInOneLine)
{
    FakeSuite suite;
    suite.addProgram(QStringLiteral("gradesheet"));
    suite.addSample(QStringLiteral("gradesheet"), QStringLiteral("marks.csv"), "pristine marks");
    QProcessEnvironment headless = suite.environment();
    // QT_QPA_PLATFORM is removed too, since a chosen platform is honoured later in this test.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        headless.remove(QString::fromLatin1(name));
    const QString line = QStringLiteral(
        "Lesson Desk needs a graphical desktop session: no display was found (DISPLAY and WAYLAND_DISPLAY are unset).\n");

    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("gradesheet")},
                                         QStringList{QStringLiteral("--keep-locale"), QStringLiteral("gradesheet")}}) {
        const CommandRun run = lessondesk(suite, arguments, headless);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(run.err, line);
        EXPECT_TRUE(run.out.isEmpty());
    }
    // The display check comes before planStart, so none of the failed starts made a working
    // folder.
    EXPECT_FALSE(QFileInfo::exists(suite.workingFolder(QStringLiteral("gradesheet"))));

    const CommandRun list = lessondesk(suite, {QStringLiteral("--list")}, headless);
    EXPECT_EQ(list.exitCode, 0);
    // The list still has its 18 lines without a display.
    EXPECT_EQ(list.out.count(QLatin1Char('\n')), 18);
    const CommandRun help = lessondesk(suite, {QStringLiteral("--help")}, headless);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(QStringLiteral("Usage: lessondesk")));

    // A platform that needs no display, chosen on purpose, is honoured.
    headless.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const CommandRun offscreen = lessondesk(suite, {QStringLiteral("gradesheet")}, headless);
    EXPECT_EQ(offscreen.exitCode, 0) << offscreen.err.toStdString();
    // Exit status 0 alone is not enough; the started program's record must also appear.
    EXPECT_TRUE(FakeSuite::waitForFile(suite.workingFolder(QStringLiteral("gradesheet")) + QStringLiteral("/started.txt")));
}

} // namespace
