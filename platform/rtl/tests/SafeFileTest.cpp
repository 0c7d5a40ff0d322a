/*
 * Tests that a save writes a temporary file beside the target and renames it over it, so a failure
 * at any step before the rename leaves the old file byte for byte and no temporary file behind.
 * ScopedSaveFault makes one chosen step fail with a chosen errno and counts how often that step
 * was reached. The three routes a program saves by, saveTextLines, TextFileWriter and
 * copyFileSafely, are run through the same faults, and a failure after the rename is reported
 * though the new contents stand. Further tests cover leftover temporary files, kept permissions,
 * symbolic links, long names, devices written in place and copies from a source that cannot be
 * read.
 */
#include "Exceptions.h"
#include "SafeFile.h"
#include "TempDir.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using Step = SafeFileWriter::Step;

// Compared byte for byte after every failed save.
const QByteArray oldContents("the old file, kept byte for byte\r\n");

// Lines that make a file of about the given size.
QStringList linesOfSize(int bytes)
{
    // Each line is 38 characters, 40 with its CR LF, so the loop adds one line per 40 bytes: 2000
    // gives 50 lines.
    QStringList lines;
    for (int written = 0; written < bytes; written += 40)
        lines << QStringLiteral("line %1 of a file being saved ......").arg(lines.size(), 4);
    return lines;
}

// Every name in the folder, hidden ones too: a temporary file left behind shows here.
QStringList everyFile(const TempWorkDir& work)
{
    // Sorted by name, so the listings compare in a fixed order.
    return QDir(work.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The three ways a program saves a file: a list saved at once, a file written line by line,
// and a copy.
const struct Way {
    const char* name;
    std::function<void(const QStringList&)> save;
} ways[] = {
    {"saveTextLines", [](const QStringList& lines) { saveTextLines(QStringLiteral("out.txt"), lines); }},
    {"TextFileWriter",
     [](const QStringList& lines) {
         TextFileWriter writer(QStringLiteral("out.txt"));
         for (const QString& line : lines)
             writer.writeLine(line);
         writer.close();
     }},
    {"copyFileSafely",
     [](const QStringList& lines) {
         QFile source(QStringLiteral("source.txt"));
         // The copy route first writes its lines to a source file, joined with plain LF.
         if (!source.open(QIODevice::WriteOnly) || source.write(lines.join(u'\n').toLatin1()) < 0)
             throw EInOutError(QStringLiteral("the source cannot be made"));
         source.close();
         const SafeCopy copy = copyFileSafely(QStringLiteral("source.txt"), QStringLiteral("out.txt"));
         // Removed before the result is looked at, so the source never shows in a folder listing.
         QFile::remove(QStringLiteral("source.txt"));
         if (!copy.copied)
             throw EInOutError(copy.errorString);
     }},
};

TEST(SafeFile, ASaveThatFailsAtAnyStepBeforeTheRenameKeepsTheOldFileAndNamesTheCause)
{
    // Each step here must be reached exactly once per save, as hits checks below; the long rows
    // fail at the first write, the short ones at the later steps.
    const struct {
        const char* name;
        Step step;
        int size;
    } rows[] = {
        {"short file, create", Step::Create, 2000},
        {"short file, flush", Step::Flush, 2000},
        {"short file, sync", Step::Sync, 2000},
        {"short file, rename", Step::Rename, 2000},
        {"long file, first write", Step::Write, 60000},
        {"long file, flush", Step::Flush, 60000},
        {"long file, sync", Step::Sync, 60000},
        {"long file, rename", Step::Rename, 60000},
    };
    for (const Way& way : ways) {
        for (const auto& row : rows) {
            // With no old file, a failed save must leave the folder empty.
            for (const bool hadOldFile : {true, false}) {
                SCOPED_TRACE(QStringLiteral("%1, %2%3").arg(way.name, row.name, hadOldFile ? "" : ", no old file").toStdString());
                TempWorkDir work;
                if (hadOldFile)
                    work.writeFile(QStringLiteral("out.txt"), oldContents);
                const QStringList lines = linesOfSize(row.size);
                // Every row fails with ENOSPC, so each message must carry that error's system
                // text.
                ScopedSaveFault fault(row.step, ENOSPC);
                try {
                    way.save(lines);
                    ADD_FAILURE() << "the save passed as a success";
                } catch (const Exception& e) {
                    // The routes word their messages differently, so only the system text is
                    // checked.
                    EXPECT_TRUE(e.message().contains(QStringLiteral("No space left on device"))) << e.message().toStdString();
                }
                // One hit shows the failure came from the chosen step and not from anywhere else.
                EXPECT_EQ(fault.hits(), 1);
                if (hadOldFile) {
                    EXPECT_EQ(work.readFile(QStringLiteral("out.txt")), oldContents);
                    // Only the target remains: the temporary file is gone.
                    EXPECT_EQ(everyFile(work), QStringList{QStringLiteral("out.txt")});
                } else {
                    EXPECT_EQ(everyFile(work), QStringList());
                }
            }
        }
    }
}

TEST(SafeFile, ALongFileThatFailsLaterKeepsTheOldFileAndTheMessagesNameTheFile)
{
    TempWorkDir work;
    work.writeFile(QStringLiteral("out.txt"), oldContents);
    {
        // Written line by line, a long file goes out whenever the buffer fills.
        ScopedSaveFault fault(Step::Write, ENOSPC, 3);
        TextFileWriter writer(QStringLiteral("out.txt"));
        try {
            for (const QString& line : linesOfSize(200000))
                writer.writeLine(line);
            ADD_FAILURE() << "the writes passed as a success";
        } catch (const EInOutError& e) {
            // The message names the file and the system text.
            EXPECT_EQ(e.message(), QStringLiteral("Cannot write to file \"out.txt\": No space left on device"));
        }
        // After a failed write, close raises nothing more.
        EXPECT_NO_THROW(writer.close()) << "a failed writer has nothing left to close";
        EXPECT_EQ(fault.hits(), 3);
    }
    {
        // A sync failure surfaces at close, naming the file and the system text.
        ScopedSaveFault fault(Step::Sync, EIO);
        TextFileWriter writer(QStringLiteral("out.txt"));
        writer.writeLine(QStringLiteral("new"));
        try {
            writer.close();
            ADD_FAILURE() << "the close passed as a success";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Cannot write to file \"out.txt\": Input/output error"));
        }
    }
    // Neither failed save touched the old file or left a temporary file.
    EXPECT_EQ(work.readFile(QStringLiteral("out.txt")), oldContents);
    EXPECT_EQ(everyFile(work), QStringList{QStringLiteral("out.txt")});
}

TEST(SafeFile, AWriterDroppedBeforeItsCloseLeavesTheOldFile)
{
    TempWorkDir work;
    work.writeFile(QStringLiteral("out.txt"), oldContents);
    {
        // Dropped without close: the written lines never replace the old file.
        TextFileWriter writer(QStringLiteral("out.txt"));
        for (const QString& line : linesOfSize(100000))
            writer.writeLine(line);
    }
    EXPECT_EQ(work.readFile(QStringLiteral("out.txt")), oldContents);
    EXPECT_EQ(everyFile(work), QStringList{QStringLiteral("out.txt")});
}

TEST(SafeFile, AFailureAfterTheRenameIsReportedThoughTheNewFileIsInPlace)
{
    // Both steps come after the rename: commit returns false and names the step, yet the new
    // contents are already in place.
    for (const Step step : {Step::Close, Step::SyncFolder}) {
        TempWorkDir work;
        work.writeFile(QStringLiteral("out.txt"), oldContents);
        ScopedSaveFault fault(step, EIO);
        SafeFileWriter file(QStringLiteral("out.txt"));
        // Open and write must succeed so that only the injected step can fail.
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("new\r\n"));
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.failedStep(), step);
        // replaced() tells a caller the target already holds the new data despite the false
        // result.
        EXPECT_TRUE(file.replaced());
        EXPECT_EQ(file.errorString(), QStringLiteral("Input/output error"));
        EXPECT_EQ(work.readFile(QStringLiteral("out.txt")), "new\r\n");
        EXPECT_EQ(everyFile(work), QStringList{QStringLiteral("out.txt")});
    }
}

TEST(SafeFile, AFolderThatCannotBeWrittenIsNamed)
{
    TempWorkDir work;
    work.writeFile(QStringLiteral("out.txt"), oldContents);
    // The message gives the canonical folder path, so the expected text is built from it too.
    const QString folder = QFileInfo(work.path()).canonicalFilePath();
    for (const int error : {EACCES, EROFS}) {
        // Both errors mean the folder cannot be written; the message names the folder and each
        // error's system text.
        ScopedSaveFault fault(Step::Create, error);
        try {
            saveTextLines(QStringLiteral("out.txt"), {QStringLiteral("new")});
            ADD_FAILURE() << "saved into a folder that cannot be written";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Cannot create file \"%1/out.txt\". The folder \"%1\" cannot be written (%2)")
                                       .arg(folder, qt_error_string(error)));
        }
    }
    EXPECT_EQ(work.readFile(QStringLiteral("out.txt")), oldContents);
}

TEST(SafeFile, AFolderWithoutWriteAccessIsNamed)
{
    // The superuser is not stopped by folder permissions, so the save would not fail.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write anywhere";
    TempWorkDir work;
    QDir(work.path()).mkdir(QStringLiteral("locked"));
    const QString locked = work.filePath(QStringLiteral("locked"));
    work.writeFile(QStringLiteral("locked/out.txt"), oldContents);
    // Read and search only: the file can be reached but nothing can be created in the folder.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    try {
        saveTextLines(QStringLiteral("locked/out.txt"), {QStringLiteral("new")});
        ADD_FAILURE() << "saved into a folder that cannot be written";
    } catch (const EFCreateError& e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("The folder \"%1\" cannot be written (Permission denied)")
                                             .arg(QFileInfo(locked).absoluteFilePath())))
            << e.message().toStdString();
    }
    // Write access is given back before the last check.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(work.readFile(QStringLiteral("locked/out.txt")), oldContents);
}

TEST(SafeFile, TheNextSaveRemovesOnlyItsOwnTargetsLeftoversThatNoSaveHolds)
{
    TempWorkDir work;
    // A leftover of out.txt is named ".out.txt.", six letters or digits, then ".saving"; the rows
    // in others break that form in one way each and must stay.
    const QString stale = QStringLiteral(".out.txt.AbC123.saving");
    const QString held = QStringLiteral(".out.txt.Zz9876.saving");
    const QStringList others = {
        QStringLiteral(".other.txt.AbC123.saving"),  // another target's
        QStringLiteral("out.txt.AbC123"),            // not our name: it may be the user's file
        QStringLiteral(".out.txt.AbC12.saving"),     // five characters, not six
        QStringLiteral(".out.txt.AbC-12.saving"),
        QStringLiteral("x.out.txt.AbC123.saving"),
    };
    for (const QString& name : QStringList{stale, held} + others)
        work.writeFile(name, "left over");
    // A save in progress holds its temporary file locked.
    const int holder = ::open(QFile::encodeName(work.filePath(held)).constData(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    saveTextLines(QStringLiteral("out.txt"), {QStringLiteral("new")});
    ::close(holder);

    // The held leftover and every other name stay; only the stale one is removed.
    QStringList expected = QStringList{held, QStringLiteral("out.txt")} + others;
    expected.sort();
    EXPECT_EQ(everyFile(work), expected);
    EXPECT_EQ(work.readFile(QStringLiteral("out.txt")), "new\r\n");
}

TEST(SafeFile, TheReplacedFileKeepsItsModeAndALinkStaysALink)
{
    TempWorkDir work;
    work.writeFile(QStringLiteral("out.txt"), oldContents);
    // A mode other than the default, so a replaced file with a fresh mode would show.
    ASSERT_TRUE(QFile::setPermissions(work.filePath(QStringLiteral("out.txt")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const auto mode = QFile::permissions(work.filePath(QStringLiteral("out.txt")));
    saveTextLines(QStringLiteral("out.txt"), {QStringLiteral("new")});
    EXPECT_EQ(QFile::permissions(work.filePath(QStringLiteral("out.txt"))), mode);

    QDir(work.path()).mkdir(QStringLiteral("real"));
    work.writeFile(QStringLiteral("real/file.txt"), oldContents);
    // The link target is relative and resolves inside the work folder; saving through the link
    // must write its target and keep the link, and saving through a dangling link must create its
    // target.
    ASSERT_TRUE(QFile::link(QStringLiteral("real/file.txt"), work.filePath(QStringLiteral("link.txt"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("real/none.txt"), work.filePath(QStringLiteral("dangling.txt"))));
    saveTextLines(QStringLiteral("link.txt"), {QStringLiteral("through the link")});
    saveTextLines(QStringLiteral("dangling.txt"), {QStringLiteral("made at the end of the link")});
    EXPECT_TRUE(QFileInfo(work.filePath(QStringLiteral("link.txt"))).isSymLink());
    EXPECT_EQ(work.readFile(QStringLiteral("real/file.txt")), "through the link\r\n");
    EXPECT_TRUE(QFileInfo(work.filePath(QStringLiteral("dangling.txt"))).isSymLink());
    EXPECT_EQ(work.readFile(QStringLiteral("real/none.txt")), "made at the end of the link\r\n");
    // No temporary file is left in the folder the links point into.
    EXPECT_EQ(QDir(work.filePath(QStringLiteral("real"))).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("file.txt"), QStringLiteral("none.txt")}));
}

TEST(SafeFile, ANameAsLongAsTheFolderTakesIsSavedToo)
{
    TempWorkDir work;
    // 255 characters is the most a name may have on common Linux file systems, so a temporary name
    // built from it with more characters could not exist there.
    const QString name(255, u'n');
    work.writeFile(name, oldContents);
    saveTextLines(name, {QStringLiteral("new")});
    EXPECT_EQ(work.readFile(name), "new\r\n");
    EXPECT_EQ(everyFile(work), QStringList{name});
}

TEST(SafeFile, ADeviceIsWrittenInPlace)
{
    // /dev/null takes any data; /dev/full fails every write with ENOSPC, and that failure must be
    // reported, not hidden.
    EXPECT_NO_THROW(saveTextLines(QStringLiteral("/dev/null"), {QStringLiteral("gone")}));
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        try {
            saveTextLines(QStringLiteral("/dev/full"), {QStringLiteral("a")});
            ADD_FAILURE() << "a full device took the save";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Cannot write to file \"/dev/full\": No space left on device"));
        }
    }
}

TEST(SafeFile, ACopyOfAFileThatCannotBeReadChangesNothing)
{
    TempWorkDir work;
    work.writeFile(QStringLiteral("out.txt"), oldContents);
    // A missing source and a folder as source fail with their errno and leave the target and
    // folder unchanged.
    const SafeCopy missing = copyFileSafely(QStringLiteral("missing.txt"), QStringLiteral("out.txt"));
    EXPECT_FALSE(missing.copied);
    EXPECT_EQ(missing.error, ENOENT);
    QDir(work.path()).mkdir(QStringLiteral("folder"));
    const SafeCopy folder = copyFileSafely(QStringLiteral("folder"), QStringLiteral("out.txt"));
    EXPECT_FALSE(folder.copied);
    EXPECT_EQ(folder.error, EISDIR);
    EXPECT_EQ(work.readFile(QStringLiteral("out.txt")), oldContents);
    EXPECT_EQ(everyFile(work), QStringList{QStringLiteral("out.txt")});

    // Data that is not text, ending in NUL bytes, must be copied exactly.
    work.writeFile(QStringLiteral("in.bin"), QByteArray(200000, '\x01') + QByteArray(3, '\0'));
    EXPECT_TRUE(copyFileSafely(QStringLiteral("in.bin"), QStringLiteral("out.txt")).copied);
    EXPECT_EQ(work.readFile(QStringLiteral("out.txt")), work.readFile(QStringLiteral("in.bin")));
}

} // namespace
