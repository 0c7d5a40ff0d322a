/*
 * Checks how the launcher finds its folders and programs. documentsFolder is given a fake HOME
 * whose .config/user-dirs.dirs is written anew for each case. Layout::find derives the program,
 * data and work folders from the command's directory unless environment variables override them.
 * The catalog is checked for its count, for unique names and for case-insensitive lookup. Every
 * case builds its own QProcessEnvironment and passes it in.
 */
#include "Catalog.h"
#include "Layout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct DocumentsCase {
    const char* name;
    const char* userDirs;   // the content of user-dirs.dirs, or null for no file
    const char* expected;   // relative to the home folder
};

class DocumentsFolder : public ::testing::TestWithParam<DocumentsCase> {};

TEST_P(DocumentsFolder, FollowsXdgUserDirsElseHome)
{
    const DocumentsCase& c = GetParam();
    // QTemporaryDir removes the folder when it goes out of scope, so no case sees another case's
    // files.
    QTemporaryDir home;
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), home.path());
    if (c.userDirs) {
        // QFile does not create missing folders, so .config must exist before the open on the next
        // lines can succeed.
        QDir(home.path()).mkpath(QStringLiteral(".config"));
        QFile file(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.userDirs);
    }
    QString expected = QString::fromUtf8(c.expected);
    // An empty expectation means the home folder itself, because cleanPath drops the trailing
    // slash left by joining "". "Dokumente" becomes home/Dokumente, and an absolute path is used
    // unchanged.
    expected = expected.startsWith(QLatin1Char('/')) ? expected : QDir::cleanPath(home.path() + QLatin1Char('/') + expected);
    EXPECT_EQ(documentsFolder(env), expected);
}

// Only an XDG_DOCUMENTS_DIR line counts. $HOME is expanded and an absolute path is taken as
// written. A missing file, other keys only, the home itself or a relative value all end at the
// home folder. The lambda names each instance after its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentsFolder,
    ::testing::Values(
        DocumentsCase{"NoFile", nullptr, ""},
        DocumentsCase{"UnderHome", "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "Dokumente"},
        DocumentsCase{"Absolute", "XDG_DOCUMENTS_DIR=\"/srv/school docs\"\n", "/srv/school docs"},
        DocumentsCase{"OtherKeysOnly", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
        DocumentsCase{"HomeItself", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", ""},
        DocumentsCase{"RelativeIsIgnored", "XDG_DOCUMENTS_DIR=\"Documents\"\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Layout, InstalledBesideTheCommandUnlessTheEnvironmentSaysOtherwise)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), QStringLiteral("/home/pupil"));
    // With /usr/bin as the command's folder, the programs and data folders are the sibling libexec
    // and share folders, and work goes under HOME.
    const Layout installed = Layout::find(QStringLiteral("/usr/bin"), env);
    EXPECT_EQ(installed.programsDir, QStringLiteral("/usr/libexec/lessondesk"));
    EXPECT_EQ(installed.dataDir, QStringLiteral("/usr/share/lessondesk"));
    EXPECT_EQ(installed.workRoot, QStringLiteral("/home/pupil/Lesson Desk"));
    const ProgramInfo& gridcheck = *Catalog::find(QStringLiteral("gridcheck"));
    // The executable's name is capitalised, while the sample and working folders use the catalog
    // name as it stands.
    EXPECT_EQ(installed.executable(gridcheck), QStringLiteral("/usr/libexec/lessondesk/Gridcheck"));
    EXPECT_EQ(installed.samplesFolder(gridcheck), QStringLiteral("/usr/share/lessondesk/samples/gridcheck"));
    EXPECT_EQ(installed.workingFolder(gridcheck), QStringLiteral("/home/pupil/Lesson Desk/gridcheck"));

    env.insert(QStringLiteral("LESSONDESK_PROGRAMS"), QStringLiteral("/src/build"));
    // The trailing slash here does not double up in the joined working folder checked below.
    env.insert(QStringLiteral("LESSONDESK_WORK"), QStringLiteral("/src/build/run/"));
    const Layout checkout = Layout::find(QStringLiteral("/src/build/launcher"), env);
    EXPECT_EQ(checkout.programsDir, QStringLiteral("/src/build"));
    EXPECT_EQ(checkout.dataDir, QStringLiteral("/src/build/share/lessondesk"));
    EXPECT_EQ(checkout.workingFolder(gridcheck), QStringLiteral("/src/build/run/gridcheck"));
}

TEST(Catalog, EveryProgramOnceWithASummaryAndTopics)
{
    QStringList names;
    for (const ProgramInfo& program : Catalog::programs()) {
        EXPECT_FALSE(program.summary.isEmpty()) << program.name.toStdString();
        EXPECT_FALSE(program.topics.isEmpty()) << program.name.toStdString();
        names.append(program.name);
    }
    EXPECT_EQ(names.size(), 18);
    names.removeDuplicates();
    // The count is the same before and after removeDuplicates, so all 18 names are distinct.
    EXPECT_EQ(names.size(), 18);
    // Lookup ignores case but needs the whole name: a prefix such as "grid" yields null.
    EXPECT_EQ(Catalog::find(QStringLiteral("GridCheck"))->name, QStringLiteral("gridcheck"));
    EXPECT_EQ(Catalog::find(QStringLiteral("grid")), nullptr);
}

} // namespace
