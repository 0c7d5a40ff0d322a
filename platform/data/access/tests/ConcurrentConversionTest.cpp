/*
 * Converts a real Access fixture in a temporary folder, with two openers racing or with a lock
 * held by the test, and then checks what the folder holds. The expected end state is the converted
 * Health.mdb, the untouched original beside it as Health.access.mdb, and no scratch copy or lock
 * file left over. SetUp writes a fresh copy for each test, and putBack and clear let a test start
 * over inside a loop. The last test forks a process that starts the separate reader on a named
 * pipe, then watches the reader through /proc until it ends once that process is killed.
 */
#include "AccessConverter.h"
#include "AccessOpen.h"
#include "ConversionProcess.h"
#include "ConversionTarget.h"

#include "DataTesting.h"
#include "Exceptions.h"
#include "QtPrinters.h"
#include "TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <latch>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace accessdb;

namespace concurrentconversion {

// Folder of the real Access files, given to the build as a macro; when the fixture cannot be read
// from it, the tests skip instead of failing.
const QString fixtureFolder = QStringLiteral(LESSON_ACCESS_FIXTURES);

// A fresh folder with a copy of a real Access file as Health.mdb.
class ConversionTargetTest : public ::testing::Test {
protected:
    // Keeps the fixture's bytes in original, so putBack can restore the starting file at any time
    // and the tests can compare the kept Access copy with them byte for byte.
    void SetUp() override
    {
        QFile fixture(QDir(fixtureFolder).filePath(QStringLiteral("DateTestDatabase.mdb")));
        if (!fixture.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "The real Access files are not here (" << fixtureFolder.toStdString()
                         << "); the tests on them are skipped.";
        original = fixture.readAll();
        // GTEST_SKIP returns from SetUp, so a skipped test never gets this first copy.
        putBack();
    }

    // Writes Health.mdb again with the original Access bytes, whatever an earlier conversion left
    // under that name.
    void putBack() { work.writeFile(QStringLiteral("Health.mdb"), original); }

    QString file() const { return work.filePath(QStringLiteral("Health.mdb")); }

    // Names only, sorted, hidden files included, so the dot-prefixed scratch copies show up in the
    // comparisons.
    QStringList folder() const { return QDir(work.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Removes every file, so each attempt starts from a folder that holds only what putBack
    // writes.
    void clear()
    {
        for (const QString& name : folder())
            QFile::remove(work.filePath(name));
    }

    TempWorkDir work;
    QByteArray original;
};

// One of two openers that start together: the program's connection, or the import command.
struct Opener {
    // Printed in the failure messages to tell which opener failed.
    const char* name;
    // True opens through DatabaseFile as the program does; false calls convertInPlace as the
    // import command does.
    bool viaConnection;
};

// Returns whether this opener did the conversion; a failure is recorded as its message.
bool openIn(const Opener& opener, const QString& path, QString& failure)
{
    // Each Exception becomes failure text inside the thread, because an exception escaping a
    // std::thread's function would call std::terminate.
    try {
        if (opener.viaConnection) {
            // When the connection reaches the Access file first, it does the conversion itself;
            // the object is destroyed again at the end of this block.
            const DatabaseFile database(path, false);
            return false;   // told apart below by what the other one says
        }
        // Read as whether this call did the conversion, rather than finding it already done.
        return convertInPlace(path).has_value();
    } catch (const Exception& e) {
        failure = e.message();
    }
    return false;
}

TEST_F(ConversionTargetTest, TwoOpenersAtOnceConvertTheFileOnceAndKeepOnlyTheAccessFile)
{
    const Opener importer{"import", false};
    const Opener program{"program", true};
    // Twenty attempts, ten in each order, because a race between two threads need not show on a
    // single run.
    for (int attempt = 0; attempt < 20; ++attempt) {
        clear();
        putBack();
        // Both orders: the program first on even tries, the import command first on odd ones.
        const Opener& first = attempt % 2 == 0 ? program : importer;
        const Opener& second = attempt % 2 == 0 ? importer : program;
        QString firstFailure, secondFailure;
        bool firstConverted = false, secondConverted = false;
        // Thread a waits in arrive_and_wait until the main thread arrives, and only then is b
        // started, so the two openings begin as close together as the test can make them.
        std::latch start(2);
        std::thread a([&] {
            start.arrive_and_wait();
            firstConverted = openIn(first, file(), firstFailure);
        });
        start.arrive_and_wait();
        std::thread b([&] { secondConverted = openIn(second, file(), secondFailure); });
        // Both joins come before the checks, so no thread still writes the captured locals while
        // they are read.
        a.join();
        b.join();
        // An ASSERT ends the loop at the first failing attempt; an even attempt number means the
        // program opened first.
        ASSERT_TRUE(firstFailure.isEmpty()) << attempt << ' ' << first.name << ": " << firstFailure.toStdString();
        ASSERT_TRUE(secondFailure.isEmpty()) << attempt << ' ' << second.name << ": " << secondFailure.toStdString();
        // The import command converted the file, or found it converted by the program.
        EXPECT_LE(int(firstConverted) + int(secondConverted), 1) << attempt;
        // Exactly these two names: a scratch copy or lock file left behind by either opener would
        // show up here, since folder() lists hidden files.
        ASSERT_EQ(folder(), (QStringList{QStringLiteral("Health.access.mdb"), QStringLiteral("Health.mdb")})) << attempt;
        // Whichever opener converted, the kept Access copy is the original byte for byte, and the
        // six rows of DateTest read back under the original name.
        ASSERT_EQ(work.readFile(QStringLiteral("Health.access.mdb")), original) << attempt;
        ASSERT_EQ(fileRows(file(), QStringLiteral("SELECT count(*) FROM DateTest")), QStringList{QStringLiteral("6")})
            << attempt;
    }
}

TEST_F(ConversionTargetTest, ReadingConnectionWaitsForAConversionInPlace)
{
    // The lock is taken before the reader starts and held in an optional, so reset() can release
    // it at a chosen point after the file has been replaced.
    std::optional<ConversionLock> held(std::in_place, file(), 1000);
    ASSERT_TRUE(held->held());
    QString path, failure;
    // The reading connection has to wait on the lock, so path is set only after held.reset()
    // below.
    std::thread reader([&] {
        try {
            const DatabaseFile database(file(), true);
            path = database.path();
        } catch (const Exception& e) {
            failure = e.message();
        }
    });
    // Meanwhile the file is converted in place by the holder of the lock: the reader then
    // opens the result itself instead of reading a file that changed under it.
    {
        // Same steps as a conversion in place, all done while the lock is held: convert into a
        // scratch file, move the Access file aside to Health.access.mdb, then move the result onto
        // the original name.
        const QString scratch = work.filePath(QStringLiteral("converted.db"));
        convertAccessFile(file(), scratch);
        QFile::rename(file(), work.filePath(QStringLiteral("Health.access.mdb")));
        QFile::rename(scratch, file());
    }
    // Releasing the lock lets the waiting reader go on; it must then open the converted file at
    // the same path without error.
    held.reset();
    reader.join();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(path, file());
}

TEST_F(ConversionTargetTest, StaleScratchCopiesOfTheSameFileAreRemovedAtItsNextConversion)
{
    // Both follow the scratch pattern for Health.mdb: a dot, the file's name, six characters, then
    // .converting.
    const QStringList stale = {QStringLiteral(".Health.mdb.Ab12Cd.converting"),
                               QStringLiteral(".Health.mdb.zzzzzz.converting")};
    // Near misses that must survive the conversion: the third has seven characters in place of
    // six, and the last lacks the leading dot.
    const QStringList others = {QStringLiteral(".Other.mdb.Ab12Cd.converting"),      // another file's
                                QStringLiteral(".Health.mdb.converting"),            // not a scratch name
                                QStringLiteral(".Health.mdb.Ab12Cd7.converting"),
                                QStringLiteral("Health.mdb.Ab12Cd.converting")};
    for (const QString& name : stale + others)
        work.writeFile(name, QByteArray(4096, 'x'));
    // Nobody holds the lock here, so each matching scratch copy counts as stale and goes during
    // this conversion.
    const auto conversion = convertInPlace(file());
    ASSERT_TRUE(conversion.has_value());
    // Sorted because folder() returns names sorted.
    QStringList expected = others;
    expected << QStringLiteral("Health.access.mdb") << QStringLiteral("Health.mdb");
    expected.sort();
    EXPECT_EQ(folder(), expected);

    // Into a new file, the scratch copies are named after that file.
    work.writeFile(QStringLiteral(".Out.db.Qw3rTy.converting"), "partial");
    // Converting the kept Access copy into Out.db removes the scratch copies named after Out.db,
    // not after the source.
    convertIntoNewFile(work.filePath(QStringLiteral("Health.access.mdb")), work.filePath(QStringLiteral("Out.db")));
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral(".Out.db.Qw3rTy.converting"))));
    EXPECT_TRUE(QFileInfo::exists(work.filePath(QStringLiteral("Out.db"))));
}

TEST_F(ConversionTargetTest, ScratchCopyOfALiveConversionIsLeftAlone)
{
    // A scratch copy with a valid name that stands for a conversion in progress, since the lock on
    // Health.mdb is held below.
    const QString live = QStringLiteral(".Health.mdb.L1veCv.converting");
    work.writeFile(live, "being written");
    std::optional<ConversionLock> held(std::in_place, file(), 1000);
    ASSERT_TRUE(held->held());
    // This conversion has to wait for the held lock, and while it waits it must leave the live
    // scratch copy alone.
    std::thread other([&] { convertInPlace(file()); });
    // Gives the other thread 200 ms to reach the lock; the content check then shows that nothing
    // touched the copy meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(work.readFile(live), QByteArray("being written"));
    // Once the lock is released the waiting conversion runs; the scratch copy is then stale and is
    // removed, and no lock file is left after it.
    held.reset();
    other.join();
    EXPECT_FALSE(QFileInfo::exists(work.filePath(live)));
    EXPECT_FALSE(QFileInfo::exists(ConversionLock::lockName(file())));

    // A lock file that a conversion killed after its rename left goes at the next opening,
    // unless a conversion holds it.
    work.writeFile(QFileInfo(ConversionLock::lockName(file())).fileName(), "");
    {
        // Held here while the file is opened, so the opening must leave the lock file in place.
        const ConversionLock busy(file(), 0);
        // A temporary: the file is opened and closed again within this statement.
        DatabaseFile(file(), false);
        EXPECT_TRUE(QFileInfo::exists(ConversionLock::lockName(file())));
    }
    // The same stale lock file again, now with no holder, so the next opening removes it.
    work.writeFile(QFileInfo(ConversionLock::lockName(file())).fileName(), "");
    DatabaseFile(file(), false);
    EXPECT_FALSE(QFileInfo::exists(ConversionLock::lockName(file())));
}

TEST_F(ConversionTargetTest, NewFileIsMadeWithTheUsersUmask)
{
    struct Case {
        mode_t umask;
        QFileDevice::Permissions expected;
    };
    // Qt reports the owner bits and, for a file of the current user, the same bits as user bits,
    // so each expected set holds both.
    const auto r = QFileDevice::ReadOwner | QFileDevice::ReadUser;
    const auto w = QFileDevice::WriteOwner | QFileDevice::WriteUser;
    // The expectations are read and write for everyone with the umask's bits taken away: 022 gives
    // rw-r--r--, 027 gives rw-r-----.
    const Case cases[] = {
        {022, r | w | QFileDevice::ReadGroup | QFileDevice::ReadOther},
        {027, r | w | QFileDevice::ReadGroup},
    };
    // Sets the process-wide umask for one scope and restores the previous one on leaving it, even
    // if the conversion throws, so later tests start from the umask they had.
    struct Umask {
        explicit Umask(mode_t mask) : before(::umask(mask)) {}
        ~Umask() { ::umask(before); }
        mode_t before;
    };
    for (const Case& c : cases) {
        // Three octal digits padded with 0: umask 022, which is 18 in decimal, makes out-022.db,
        // so each case writes its own file.
        const QString out = work.filePath(QStringLiteral("out-%1.db").arg(int(c.umask), 3, 8, QLatin1Char('0')));
        {
            const Umask mask(c.umask);
            convertIntoNewFile(file(), out);
        }
        EXPECT_EQ(QFile::permissions(out), c.expected) << c.umask;
    }
}

TEST_F(ConversionTargetTest, ResultIsSyncedBeforeItTakesItsPlaceAndTheFolderAfter)
{
    // Each sync, with what the target's name held at that moment.
    QStringList syncs;
    // Called with each path the conversion syncs; it reads what Health.mdb and Out.db hold at that
    // moment, so the list records the order of syncs and renames.
    observeSyncs([&](const QString& path) {
        // A SQLite file begins with the text SQLite format 3, which these first 15 bytes hold; an
        // Access file does not.
        const QByteArray head = work.readFile(QStringLiteral("Health.mdb")).left(15);
        const QByteArray out = work.readFile(QStringLiteral("Out.db")).left(15);
        // A scratch copy is shown by its name less the random part and .converting, so
        // .Health.mdb.Ab12Cd.converting is shown as .Health.mdb.
        syncs << QStringLiteral("%1 while Health.mdb is %2 and Out.db is %3")
                     .arg(path == work.path() ? QStringLiteral("the folder")
                          : QFileInfo(path).fileName().endsWith(QLatin1String(".converting"))
                              ? QFileInfo(path).fileName().chopped(18)   // ".XXXXXX.converting"
                              : path,
                          head.startsWith("SQLite") ? QStringLiteral("converted") : QStringLiteral("Access"),
                          out.isEmpty() ? QStringLiteral("missing") : QStringLiteral("there"));
    });
    convertInPlace(file());
    convertIntoNewFile(work.filePath(QStringLiteral("Health.access.mdb")), work.filePath(QStringLiteral("Out.db")));
    // Clears the observer, whose lambda captures syncs and work by reference, before either goes
    // away.
    observeSyncs({});
    // Each conversion syncs its scratch copy while the target's name still holds the old content,
    // then syncs the folder once the rename has put the result in place.
    EXPECT_EQ(syncs, (QStringList{QStringLiteral(".Health.mdb while Health.mdb is Access and Out.db is missing"),
                                  QStringLiteral("the folder while Health.mdb is converted and Out.db is missing"),
                                  QStringLiteral(".Out.db while Health.mdb is converted and Out.db is missing"),
                                  QStringLiteral("the folder while Health.mdb is converted and Out.db is there")}));
}

// The pid of a child of `parent` running the reader program, or 0.
pid_t readerOf(pid_t parent)
{
    // Tries every /proc entry; entries that are not processes have no readable stat file or fail
    // the checks.
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The command name sits in parentheses and may itself hold spaces or parentheses, so the
        // split starts after the last ')'; skipping ") " leaves the state as fields[0] and the
        // parent pid as fields[1].
        const qsizetype close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        // The name in stat is cut to 15 characters, so only that prefix of the reader's name can
        // be matched.
        if (fields.size() > 1 && fields[1].toInt() == parent && text.contains("(lessondesk-acce"))
            return entry.toInt();
    }
    return 0;
}

// False once the process is gone, or is a zombie (state Z) that has ended but not yet been reaped
// by its parent.
bool running(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    return !text.mid(text.lastIndexOf(')') + 2).startsWith('Z');
}

TEST_F(ConversionTargetTest, ReaderEndsWithTheProgramThatStartedIt)
{
    // A reader stuck on a file that never gives its bytes (a pipe nobody writes to).
    const QString stuck = work.filePath(QStringLiteral("stuck.mdb"));
    // A named pipe: opening it for reading blocks until a writer appears, and none ever does, so
    // the reader cannot finish.
    ASSERT_EQ(::mkfifo(QFile::encodeName(stuck).constData(), 0600), 0);
    // The conversion runs in a forked child so the test can kill it without killing itself; the
    // reader is looked for among that child's own children.
    const pid_t program = ::fork();
    if (program == 0) {
        // Whatever the outcome, the child ends with _exit, which skips the atexit handlers and
        // stdio buffers copied from the test process, so the child never runs the rest of the
        // test.
        try {
            convertWithReader(stuck, work.filePath(QStringLiteral("stuck.db")), 60000);
        } catch (...) {
        }
        ::_exit(0);
    }
    pid_t reader = 0;
    // Up to 500 polls of 20 ms, ten seconds in all, for the reader to appear.
    for (int i = 0; i < 500 && reader == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        reader = readerOf(program);
    }
    ASSERT_NE(reader, 0);
    // It runs within its memory limit, too.
    if (readerMemoryLimit() > 0) {
        QFile limits(QStringLiteral("/proc/%1/limits").arg(reader));
        ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
        const QByteArray text = limits.readAll();
        // The 80 bytes from the start of that line cover its name and both limit columns;
        // simplified() folds the column padding into single spaces.
        const QByteArray line = text.mid(text.indexOf("Max address space"), 80);
        EXPECT_TRUE(line.simplified().startsWith("Max address space 1073741824 1073741824")) << line.constData();
    }
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    // Killing the program must end the reader by itself; the test allows up to ten seconds for it
    // to exit or become a zombie.
    bool ended = false;
    for (int i = 0; i < 500 && !ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ended = !running(reader);
    }
    EXPECT_TRUE(ended);
    // Kills a reader that outlived the program, so it does not linger after the test.
    if (!ended)
        ::kill(reader, SIGKILL);
}

} // namespace concurrentconversion
