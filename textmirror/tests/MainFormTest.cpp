/*
 * Tests the text-copy form by scripting the answers to its two file-name questions, clicking its
 * button, and then inspecting the boxes shown and the files in a scratch folder. The copy helper
 * queues both answers, clicks, and returns only the boxes after the two questions as "[kind]
 * text", so most checks compare that short list. Cases cover line ends turned into CR LF, refused
 * sources that are not regular files, every spelling of the source used as target, and targets
 * that cannot be written. Faults injected at each saving step must leave the old target, or no
 * target, and no temporary file.
 */
#include "MainForm.h"

#include "LessonTest.h"
#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class TextmirrorTest : public LessonTest {
protected:
    void SetUp() override
    {
        LessonTest::SetUp();
        start(QStringLiteral("/opt/lesson/Textmirror"), [](Shell& s) { s.CreateForm(Form1); });
    }

    // Presses the button, answers the two questions and returns the texts of the boxes
    // that followed them.
    QStringList copy(const QString& source, const QString& target)
    {
        // Answers are used in queue order: the first goes to the source question, the second to
        // the target question.
        host.answer(source);
        host.answer(target);
        click(Form1->btnCopyFile);
        std::vector<Box> boxes = host.take();
        EXPECT_GE(boxes.size(), 2u);
        QStringList after;
        // Boxes 0 and 1 are the two questions; only what followed them is returned.
        for (size_t i = 2; i < boxes.size(); ++i)
            after << QStringLiteral("[%1] %2").arg(boxes[i].kind, boxes[i].text);
        return after;
    }

    bool exists(const QString& name) const { return QFileInfo::exists(work->filePath(name)); }
};

const QString copied = QStringLiteral("[message] File copied");

// Hex-encodes the 254 byte values other than LF and CR. The test decodes them again, so the copy
// is checked against every byte that cannot end a line.
QString allBytesButLineEnds()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        if (b != '\n' && b != '\r')
            bytes += char(b);
    return QString::fromLatin1(bytes.toHex());
}

TEST_F(TextmirrorTest, DesignAsLaidOut)
{
    EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Copy file contents "));
    EXPECT_EQ(Form1->size(), QSize(288, 103));
    EXPECT_EQ(Form1->Label1->text(), QStringLiteral("DEMO: reading from and writing to textfiles"));
    EXPECT_EQ(Form1->Label1->pos(), QPoint(40, 16));
    EXPECT_EQ(Form1->btnCopyFile->geometry(), QRect(88, 48, 97, 25));
    EXPECT_EQ(Form1->btnCopyFile->text(), QStringLiteral("Copy file"));
}

TEST_F(TextmirrorTest, AsksForBothNamesThenCopies)
{
    work->writeFile(QStringLiteral("in.txt"), "one\ntwo\n");
    host.answer(QStringLiteral("in.txt"));
    host.answer(QStringLiteral("out.txt"));
    click(Form1->btnCopyFile);
    const QString title = QStringLiteral("File Copy");
    EXPECT_EQ(host.take(), (std::vector<Box>{
                               {QStringLiteral("input"), title, QStringLiteral("Copy from - filename:")},
                               {QStringLiteral("input"), title, QStringLiteral("Copy to - filename:")},
                               {QStringLiteral("message"), QStringLiteral("Textmirror"), QStringLiteral("File copied")},
                           }));
    // Every line ends in CR LF in the copy, though the source used LF alone.
    EXPECT_EQ(work->readFile(QStringLiteral("out.txt")), QByteArray("one\r\ntwo\r\n"));
}

TEST_F(TextmirrorTest, LinesAreCopiedEndingInCrLfAndOtherwiseByteForByte)
{
    const QByteArray everyByte = QByteArray::fromHex(allBytesButLineEnds().toLatin1());
    // Each source is split at LF or CR LF, and each line is written back with CR LF, a final
    // unterminated line included. So "a\rb\n\r" gives the lines "a\rb" and "\r", written as
    // "a\rb\r\n\r\r\n", and "\n\r\n\nx" gives three empty lines and "x".
    const struct {
        const char* name;
        QByteArray source;
        QByteArray target;
    } rows[] = {
        {"empty", "", ""},
        {"crlf", "a\r\nb\r\n", "a\r\nb\r\n"},
        {"lf only", "a\nb\n", "a\r\nb\r\n"},
        {"no final break", "a\r\nlast", "a\r\nlast\r\n"},
        {"blank lines", "\n\r\n\nx", "\r\n\r\n\r\nx\r\n"},
        {"lone cr stays inside its line", "a\rb\n\r", "a\rb\r\n\r\r\n"},
        {"every other byte, the five free ones too", everyByte + "\n" + everyByte, everyByte + "\r\n" + everyByte + "\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        work->writeFile(QStringLiteral("in.txt"), row.source);
        EXPECT_EQ(copy(QStringLiteral("in.txt"), QStringLiteral("out.txt")), QStringList{copied});
        EXPECT_EQ(work->readFile(QStringLiteral("out.txt")), row.target);
        // The source must be left byte for byte as it was.
        EXPECT_EQ(work->readFile(QStringLiteral("in.txt")), row.source);
    }
}

TEST_F(TextmirrorTest, ALongerTargetIsOverwrittenWithoutAQuestion)
{
    work->writeFile(QStringLiteral("in.txt"), "short");
    // A 5000-byte target against a 5-byte source: the result must be exactly "short\r\n", with no
    // tail of the old content.
    work->writeFile(QStringLiteral("out.txt"), QByteArray(5000, 'x'));
    // The target is given as an absolute path here, the source as a relative one.
    EXPECT_EQ(copy(QStringLiteral("in.txt"), work->filePath(QStringLiteral("out.txt"))), QStringList{copied});
    EXPECT_EQ(work->readFile(QStringLiteral("out.txt")), QByteArray("short\r\n"));
}

TEST_F(TextmirrorTest, AMissingSourceIsReportedAndNothingIsCreated)
{
    QDir(work->path()).mkdir(QStringLiteral("folder"));
    // Cancelling the first question gives an empty source name, yet the second question is still
    // asked. mid(2) skips both questions and leaves the one message.
    host.answerCancel();
    host.answer(QStringLiteral("out.txt"));
    click(Form1->btnCopyFile);
    EXPECT_EQ(host.takeTexts().mid(2), QStringList{QStringLiteral(" NOT FOUND")});
    EXPECT_EQ(copy(QStringLiteral("nosuch.txt"), QStringLiteral("out.txt")),
              QStringList{QStringLiteral("[message] nosuch.txt NOT FOUND")});
    // A FIFO made in the work folder; opening it for reading would wait for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(work->filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
    // A folder, a FIFO and an endless device are each refused as sources with the same message,
    // which names what was typed.
    for (const QString& notAFile : {QStringLiteral("folder"), QStringLiteral("pipe"), QStringLiteral("/dev/zero")})
        EXPECT_EQ(copy(notAFile, QStringLiteral("out.txt")),
                  QStringList{QStringLiteral("[message] %1 NOT FOUND").arg(notAFile)});
    // None of the refused copies created the target.
    EXPECT_FALSE(exists(QStringLiteral("out.txt")));
}

TEST_F(TextmirrorTest, TheSourceAsTargetFailsUnderAnySpellingAndKeepsItsContents)
{
    const QByteArray text("first\nsecond\n");
    work->writeFile(QStringLiteral("src.txt"), text);
    QDir(work->path()).mkdir(QStringLiteral("sub"));
    ASSERT_TRUE(QFile::link(QStringLiteral("src.txt"), work->filePath(QStringLiteral("soft.txt"))));
    // A hard link shares the source's device and inode, so it is the same file even though no path
    // resolves from one to the other.
    ASSERT_EQ(::link(QFile::encodeName(work->filePath(QStringLiteral("src.txt"))).constData(),
                     QFile::encodeName(work->filePath(QStringLiteral("hard.txt"))).constData()), 0);
    // Relative, dotted, through a subfolder and back, absolute, symbolic link and hard link: all
    // of them name src.txt.
    const QString targets[] = {
        QStringLiteral("src.txt"), QStringLiteral("./src.txt"), QStringLiteral("sub/../src.txt"),
        work->filePath(QStringLiteral("src.txt")), QStringLiteral("soft.txt"), QStringLiteral("hard.txt"),
    };
    for (const QString& target : targets) {
        EXPECT_EQ(copy(QStringLiteral("src.txt"), target),
                  QStringList{QStringLiteral("[error] Cannot open file \"%1\" for writing: it is the file being copied.").arg(target)});
        // The refused copy must not have truncated or changed the source.
        EXPECT_EQ(work->readFile(QStringLiteral("src.txt")), text) << qPrintable(target);
    }
    // The link as source and the file itself as target is the same file too.
    EXPECT_EQ(copy(QStringLiteral("soft.txt"), QStringLiteral("src.txt")).size(), 1);
    EXPECT_EQ(work->readFile(QStringLiteral("src.txt")), text);
}

TEST_F(TextmirrorTest, ATargetThatCannotBeCreatedOrWrittenGivesTheErrorAndNoSuccess)
{
    const QByteArray text("keep\n");
    work->writeFile(QStringLiteral("src.txt"), text);
    QDir(work->path()).mkdir(QStringLiteral("folder"));
    // An empty name, a folder, a missing folder, a path through a regular file, and an always-full
    // device.
    const QString targets[] = {
        QString(), QStringLiteral("folder"), QStringLiteral("missing/out.txt"),
        QStringLiteral("src.txt/out.txt"),
        // A device that is always full: the copy fails while the target is written.
        QStringLiteral("/dev/full"),
    };
    for (const QString& target : targets) {
        const QStringList boxes = copy(QStringLiteral("src.txt"), target);
        ASSERT_EQ(boxes.size(), 1) << qPrintable(target);
        // Each target gives exactly one error box and no success message, and the source stays
        // unchanged.
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("[error] "))) << qPrintable(boxes[0]);
        EXPECT_EQ(work->readFile(QStringLiteral("src.txt")), text);
    }
    // A missing folder in the target path is not created.
    EXPECT_FALSE(exists(QStringLiteral("missing")));
}

TEST_F(TextmirrorTest, ATargetInAFolderWithoutWriteAccessFails)
{
    // Root ignores the folder's missing write bit, so the failure this test needs would not
    // happen.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write anywhere";
    work->writeFile(QStringLiteral("src.txt"), "keep\n");
    QDir(work->path()).mkdir(QStringLiteral("locked"));
    QFile::setPermissions(work->filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::ExeOwner);
    const QStringList boxes = copy(QStringLiteral("src.txt"), QStringLiteral("locked/out.txt"));
    // Write access is restored before any assertion, since a failing ASSERT returns at once and
    // the folder must stay removable.
    QFile::setPermissions(work->filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("[error] Cannot open file \"locked/out.txt\" for writing"))) << qPrintable(boxes[0]);
    EXPECT_FALSE(exists(QStringLiteral("locked/out.txt")));
}

TEST_F(TextmirrorTest, ACopyThatFailsMidwayLeavesTheOldTargetOrNoneAndSaysWhy)
{
    using Step = SafeFileWriter::Step;
    QByteArray source;
    // 20000 lines make the copy long enough to reach the tenth write, where one row places its
    // fault.
    for (int i = 0; i < 20000; ++i)
        source += "line " + QByteArray::number(i) + " of a long text\n";
    work->writeFile(QStringLiteral("in.txt"), source);
    const QByteArray old("the old copy\r\n");
    const struct {
        const char* name;
        Step step;
        int occurrence;
    } rows[] = {
        {"the first write", Step::Write, 1}, {"a later write", Step::Write, 10},
        {"the last write", Step::Flush, 1}, {"the sync", Step::Sync, 1}, {"the rename", Step::Rename, 1},
    };
    // Each failure point is tried with and without an existing target. An old target must keep its
    // content, and with no old target none may appear.
    for (const auto& row : rows) {
        for (const bool hadTarget : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (hadTarget ? "" : ", no old target"));
            QFile::remove(work->filePath(QStringLiteral("out.txt")));
            if (hadTarget)
                work->writeFile(QStringLiteral("out.txt"), old);
            // Makes the chosen step fail with ENOSPC on its n-th occurrence while the fault is in
            // scope; hits() then tells how often that step was reached.
            ScopedSaveFault fault(row.step, ENOSPC, row.occurrence);
            EXPECT_EQ(copy(QStringLiteral("in.txt"), QStringLiteral("out.txt")),
                      QStringList{QStringLiteral("[error] Cannot write to file \"out.txt\": No space left on device.")});
            // The step was reached exactly as often as the wanted occurrence, so the copy stopped
            // at the fault.
            EXPECT_EQ(fault.hits(), row.occurrence);
            if (hadTarget)
                EXPECT_EQ(work->readFile(QStringLiteral("out.txt")), old);
            else
                EXPECT_FALSE(exists(QStringLiteral("out.txt")));
            // Listing hidden files too proves that no temporary file survived the failure.
            EXPECT_EQ(QDir(work->path()).entryList(QDir::Files | QDir::Hidden),
                      (hadTarget ? QStringList{QStringLiteral("in.txt"), QStringLiteral("out.txt")} : QStringList{QStringLiteral("in.txt")}));
            EXPECT_EQ(work->readFile(QStringLiteral("in.txt")), source);
        }
    }
    EXPECT_EQ(copy(QStringLiteral("in.txt"), QStringLiteral("out.txt")), QStringList{copied});
    // Each of the 20000 lines gains a CR before its LF, so the copy is exactly 20000 bytes longer
    // than the source.
    EXPECT_EQ(work->readFile(QStringLiteral("out.txt")).size(), source.size() + 20000);
}

TEST_F(TextmirrorTest, ACopyLeftHalfDoneByAKilledRunIsClearedByTheNextCopy)
{
    work->writeFile(QStringLiteral("in.txt"), "one\n");
    // A hidden leftover named after out.txt with a .saving suffix, as a run killed while saving
    // would leave it.
    work->writeFile(QStringLiteral(".out.txt.q1W2e3.saving"), QByteArray(4096, 'x'));
    EXPECT_EQ(copy(QStringLiteral("in.txt"), QStringLiteral("out.txt")), QStringList{copied});
    // Only the source and the new target remain: the successful copy removed the leftover.
    EXPECT_EQ(QDir(work->path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("in.txt"), QStringLiteral("out.txt")}));
}

} // namespace
