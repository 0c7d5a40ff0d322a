/*
 * Produces database files as other processes leave them, using SQLite and POSIX processes
 * directly. Each helper opens a connection of its own per call. killedWhileWriting forks a child
 * that writes and then dies by SIGKILL. OtherProgram forks a child that keeps what its act opened
 * until release or the destructor closes a pipe. Failures go through gtest macros, whose ASSERTs
 * return early from these void functions.
 */
#include "DatabaseProcesses.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

void runOnFile(const QString& file, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    const std::string text = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

QString valueAsItLies(const QString& file, const char* sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("cannot open");
    }
    sqlite3_stmt* st = nullptr;
    QString answer;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        answer = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    else
        answer = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return answer;
}

void killedWhileWriting(const QString& file, const char* sql)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // In the child, SIGKILL ends the process without destructors, atexit handlers or
    // sqlite3_close, so whatever journal the write left stays beside the file. _exit(3) is reached
    // only if the kill fails, and the parent's WIFSIGNALED check then fails the test.
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        ::kill(::getpid(), SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

OtherProgram::OtherProgram(const std::function<bool()>& act, const std::function<void()>& atEnd)
{
    // ready carries one byte, 'y' or 'n', from the child. release is never written: the parent
    // closing its end makes the child's read return, and that is the signal to end.
    int ready[2], release[2];
    if (::pipe(ready) != 0) {
        ADD_FAILURE() << "no pipe for the other program";
        return;
    }
    if (::pipe(release) != 0) {
        ADD_FAILURE() << "no pipe for the other program";
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(release[1]);   // so that the parent's end closing ends the wait
        char byte = act() ? 'y' : 'n';
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);
        if (atEnd)
            atEnd();
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    if (pid_ < 0) {
        ADD_FAILURE() << "the other program cannot start";
        ::close(ready[0]);
        ::close(release[1]);
        return;
    }
    releaseFd_ = release[1];
    char byte = 0;
    // The constructor blocks here until the child answers. A child that dies before writing closes
    // its end, so the read returns 0 and started_ stays false.
    started_ = ::read(ready[0], &byte, 1) == 1;
    acted_ = started_ && byte == 'y';
    ::close(ready[0]);
}

OtherProgram::~OtherProgram()
{
    release();
}

void OtherProgram::release()
{
    // releaseFd_ is -1 after a first release, or when setup failed, so a second call or the
    // destructor neither closes nor waits again.
    if (releaseFd_ < 0)
        return;
    ::close(releaseFd_);
    releaseFd_ = -1;
    ::waitpid(pid_, nullptr, 0);
}

std::function<bool()> holdingOpen(const QString& file)
{
    return [path = QFile::encodeName(file)] { return ::open(path.constData(), O_RDONLY) >= 0; };
}
