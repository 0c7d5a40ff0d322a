#include "ConversionProcess.h"

#include "ConversionProgress.h"
#include "Exceptions.h"
#include "HelperProgram.h"
#include "ReaderReport.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace accessdb {

namespace {

EOleException failure(const QString& source, const QString& why)
{
    return EOleException(
        QStringLiteral("Cannot read the Access file '%1': %2.").arg(QDir::toNativeSeparators(source), why));
}

// The reader library's own words for a page or value it could not read.
QString damageReport(const QByteArray& libraryOutput)
{
    // Its complaints about property blocks and page maps also come with sound files, where
    // every row is read all the same; they are passed on, not taken for damage.
    static const char* const signs[] = {"beyond EOF", "reading page", "Unable to read", "unsupported data type",
                                        "Unhandled", "incorrect memo length"};
    for (const QByteArray& line : libraryOutput.split('\n'))
        for (const char* sign : signs)
            if (line.contains(sign))
                return QString::fromUtf8(line.trimmed());
    return {};
}

// The library's first few lines, for a failure's message: what it said is part of what went
// wrong, and a hex dump or a flood of warnings is not.
QString libraryWords(const QByteArray& libraryOutput)
{
    QStringList lines;
    for (const QByteArray& line : libraryOutput.split('\n')) {
        const QString text = QString::fromUtf8(line).simplified();
        if (text.isEmpty())
            continue;
        if (lines.size() == 3) {
            lines << QStringLiteral("…");
            break;
        }
        lines << (text.size() > 100 ? text.left(100) + QStringLiteral("…") : text);
    }
    if (lines.isEmpty())
        return {};
    return QStringLiteral(" (the reader library said: \"%1\")").arg(lines.join(QStringLiteral(" / ")));
}

// Signals with which a program ends when it fails itself; any other came from outside.
bool isCrash(int signal)
{
    for (int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
        if (signal == crash)
            return true;
    return false;
}

QString outOfMemory()
{
    return QStringLiteral("reading it needs more memory than a conversion may use (%1 MiB); the file is damaged")
        .arg(readerMemoryLimit() >> 20);
}

[[noreturn]] void runChild(int resultFd, int errorFd, const std::function<ConversionReport()>& work)
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The library writes its complaints to either stream; both are read here.
    ::dup2(errorFd, STDERR_FILENO);
    ::dup2(errorFd, STDOUT_FILENO);
    const int status = reportConversion(resultFd, work);
    ::_exit(status);
}

// Reads both pipes until the child closes them or the time is up; false when it is up.
// With `progress`, the wait goes in slices and each one is told.
bool collect(int resultFd, int errorFd, QByteArray& result, QByteArray& errors, int timeLimitMs,
             ConversionProgress* progress)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeLimitMs);
    pollfd fds[2] = {{resultFd, POLLIN, 0}, {errorFd, POLLIN, 0}};
    QByteArray* sinks[2] = {&result, &errors};
    qsizetype parsed = 0;
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        const int wait = progress ? int(std::min<qint64>(left, ConversionProgress::sliceMs)) : int(left);
        if (::poll(fds, 2, wait) < 0 && errno != EINTR)
            return false;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                // A looping library can write without end; its first lines are what tell.
                if (sinks[i]->size() < (1 << 20))
                    sinks[i]->append(buffer, n);
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
        passProgress(result, parsed, progress);
        if (progress)
            progress->tick();
    }
    return true;
}

// Waits for the child `pid` writing its report to `resultFd` and its library's words to
// `errorFd`, both read ends that are closed here, and makes its end into a report or an error.
ConversionReport awaitChild(const QString& source, pid_t pid, int resultFd, int errorFd, int timeLimitMs,
                            ConversionProgress* progress = nullptr)
{
    QByteArray resultBytes, errorBytes;
    const bool ended = collect(resultFd, errorFd, resultBytes, errorBytes, timeLimitMs, progress);
    ::close(resultFd);
    ::close(errorFd);
    if (!ended)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    if (!ended)
        throw failure(source, QStringLiteral("reading it does not come to an end; the file is damaged"));
    const QString said = libraryWords(errorBytes);
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (!isCrash(signal))
            throw EOleException(QStringLiteral("Cannot convert the Access file '%1': its reader was stopped from "
                                               "outside (signal %2) before it was done; the file was not converted.")
                                    .arg(QDir::toNativeSeparators(source)).arg(signal));
        if (errorBytes.contains("failed to allocate"))
            throw failure(source, outOfMemory());
        throw failure(source, QStringLiteral("the reader library failed on it (signal %1); the file is damaged")
                                  .arg(signal) + said);
    }
    ReaderAnswer answer = readAnswer(resultBytes, source);
    const ConversionReport& report = answer.report;
    if (answer.outOfMemory)
        throw failure(source, outOfMemory());
    if (QString& error = answer.error; !error.isEmpty()) {
        if (error.endsWith(u'.'))
            error.chop(1);
        throw EOleException(error + said + u'.');
    }
    if (const QString damage = damageReport(errorBytes); !damage.isEmpty())
        throw failure(source, QStringLiteral("part of it cannot be read (\"%1\"); the file is damaged").arg(damage));
    // A crash the runtime caught itself ends with a status instead of a signal.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.format.isEmpty())
        throw failure(source, QStringLiteral("the reader library failed on it; the file is damaged") + said);
    // Whatever else the library said, on a file read whole, is not the user's concern.
    return report;
}

// The two pipes a child reports through, closed on exec: [0] read, [1] write.
struct Pipes {
    int result[2] = {-1, -1};
    int errors[2] = {-1, -1};

    explicit Pipes(const QString& source)
    {
        if (::pipe2(result, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0) {
            closeAll();
            throw failure(source, QStringLiteral("the conversion cannot start"));
        }
    }
    void closeWriteEnds()
    {
        ::close(result[1]);
        ::close(errors[1]);
    }
    void closeAll()
    {
        for (int fd : {result[0], result[1], errors[0], errors[1]})
            if (fd >= 0)
                ::close(fd);
    }
};

} // namespace

qint64 readerMemoryLimit()
{
    // AddressSanitizer reserves terabytes of address space up front, so a sanitized build
    // keeps its own allocator's limits instead.
#if defined(__SANITIZE_ADDRESS__)
    return 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return 0;
#endif
#endif
    return qint64(1) << 30;
}

void limitReaderMemory()
{
    if (const qint64 limit = readerMemoryLimit(); limit > 0) {
        const rlimit bound{rlim_t(limit), rlim_t(limit)};
        ::setrlimit(RLIMIT_AS, &bound);
    }
}

int conversionTimeLimit(const QString& source)
{
    // A few seconds, and more for a big file: a 3 MB file converts in well under one.
    return 10000 + int(QFileInfo(source).size() / 1000);
}

QString& standIn()
{
    static QString program;
    return program;
}

void useReaderProgram(const QString& program)
{
    standIn() = program;
}

QString readerProgram()
{
    if (!standIn().isEmpty())
        return standIn();
    return helperProgram(QStringLiteral("lessondesk-access-reader"), QStringLiteral(LESSON_LIBEXEC_FROM_BIN),
                         QStringLiteral(LESSON_ACCESS_READER_BUILD_DIR));
}

ConversionReport convertApart(const QString& source, const std::function<ConversionReport()>& work,
                              int timeLimitMs)
{
    Pipes pipes(source);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipes.result[0]);
        ::close(pipes.errors[0]);
        runChild(pipes.result[1], pipes.errors[1], work);
    }
    if (pid < 0) {
        pipes.closeAll();
        throw failure(source, QStringLiteral("the conversion cannot start"));
    }
    pipes.closeWriteEnds();
    return awaitChild(source, pid, pipes.result[0], pipes.errors[0],
                      timeLimitMs < 0 ? conversionTimeLimit(source) : timeLimitMs);
}

ConversionReport convertWithReader(const QString& source, const QString& target, int timeLimitMs,
                                   ConversionProgress* progress)
{
    const QString program = readerProgram();
    if (program.isEmpty())
        throw failure(source, QStringLiteral("the reader program lessondesk-access-reader is not installed"));
    Pipes pipes(source);
    // The library writes its complaints to either stream; both go to the errors pipe, and
    // the report comes on its own descriptor.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipes.errors[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipes.errors[1], STDERR_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipes.result[1], readerResultFd);
    const QByteArray path = QFile::encodeName(program);
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    // The reader ends with this process; it checks that the one that started it still runs.
    const QByteArray parent = QByteArray::number(::getpid());
    char* argv[] = {const_cast<char*>(path.constData()), const_cast<char*>(from.constData()),
                    const_cast<char*>(to.constData()), const_cast<char*>(parent.constData()), nullptr};
    std::fflush(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pipes.closeAll();
        throw failure(source, QStringLiteral("the reader program cannot start: %1")
                                  .arg(QString::fromLocal8Bit(std::strerror(spawned))));
    }
    pipes.closeWriteEnds();
    return awaitChild(source, pid, pipes.result[0], pipes.errors[0],
                      timeLimitMs < 0 ? conversionTimeLimit(source) : timeLimitMs, progress);
}

} // namespace accessdb
