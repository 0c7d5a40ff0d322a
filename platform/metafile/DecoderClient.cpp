#include "DecoderClient.h"

#include "Exceptions.h"
#include "HelperProgram.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <system_error>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the socket is ready for `events`; false once the deadline has passed.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, int(left));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

enum class Transfer { Done, Broken, TimedOut };

// Moves all `size` bytes through the socket, a piece at a time, by `step` (a send or a
// receive), waiting for the socket to be ready for `events` in between.
template <typename Step>
Transfer transferAll(int fd, char* data, std::size_t size, short events, Clock::time_point deadline, Step step)
{
    while (size > 0) {
        const ssize_t n = step(fd, data, size);
        if (n > 0) {
            data += n;
            size -= std::size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!waitFor(fd, events, deadline))
                return Transfer::TimedOut;
        } else if (!(n < 0 && errno == EINTR)) {
            return Transfer::Broken;
        }
    }
    return Transfer::Done;
}

Transfer sendAll(int fd, const void* data, std::size_t size, Clock::time_point deadline)
{
    // A decoder that died must not take the program down with a SIGPIPE.
    return transferAll(fd, static_cast<char*>(const_cast<void*>(data)), size, POLLOUT, deadline,
                       [](int s, char* p, std::size_t n) { return ::send(s, p, n, MSG_NOSIGNAL); });
}

Transfer receiveAll(int fd, void* data, std::size_t size, Clock::time_point deadline)
{
    return transferAll(fd, static_cast<char*>(data), size, POLLIN, deadline,
                       [](int s, char* p, std::size_t n) { return ::recv(s, p, n, 0); });
}

} // namespace

QString pictureDecoderProgram()
{
    return helperProgram(QStringLiteral("lessondesk-picture-decoder"), QStringLiteral(LESSON_LIBEXEC_FROM_BIN),
                         QStringLiteral(LESSON_PICTURE_DECODER_BUILD_DIR));
}

PictureDecoder& PictureDecoder::instance()
{
    static PictureDecoder decoder;
    return decoder;
}

PictureDecoder::~PictureDecoder()
{
    stop();
}

void PictureDecoder::setProgram(const QString& program)
{
    stop();
    m_program = program;
    forget();
}

QByteArray PictureDecoder::decode(PictureKind kind, QSize box, const QByteArray& bytes)
{
    if (m_remembered && kind == m_lastKind && box == m_lastBox && bytes == m_lastBytes)
        return m_lastReply;
    if (m_busy)
        throw EInvalidGraphic(QStringLiteral("The picture decoder is busy with another picture"));
    m_busy = true;
    const struct Release {
        bool& busy;
        ~Release() { busy = false; }
    } release{m_busy};
    // One limit for the whole wait, whatever happens within it.
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_timeLimitMs + bytes.size() / 100000);
    // A decoder kept from an earlier picture may have died since; the request then goes once
    // more to a fresh one. A fresh one that breaks has failed on this picture.
    const bool reused = running();
    if (!reused)
        start();
    QByteArray reply;
    Outcome outcome = exchangeAside(kind, box, bytes, reply, deadline);
    if (outcome == Outcome::Broken && reused) {
        stop();
        start();
        outcome = exchangeAside(kind, box, bytes, reply, deadline);
    }
    if (outcome != Outcome::Answered) {
        stop();
        reply.clear();
    }
    if (outcome == Outcome::Cancelled)
        throw EAbort(QString());
    m_remembered = true;
    m_lastKind = kind;
    m_lastBox = box;
    m_lastBytes = bytes;
    m_lastReply = reply;
    return reply;
}

PictureDecoder::Outcome PictureDecoder::exchangeAside(PictureKind kind, QSize box, const QByteArray& bytes,
                                                      QByteArray& reply, Clock::time_point deadline)
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread())
        return exchange(kind, box, bytes, reply, deadline);
    QEventLoop loop;
    std::atomic<bool> done = false;
    Outcome outcome = Outcome::Broken;
    std::thread exchanging;
    try {
        exchanging = std::thread([&] {
            outcome = exchange(kind, box, bytes, reply, deadline);
            done = true;
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to spare: the picture is awaited here, as a last resort.
        return exchange(kind, box, bytes, reply, deadline);
    }
    // The loop also ends when the application is told to end: every running loop does.
    if (!done)
        loop.exec();
    if (!done) {
        // Stopping the decoder ends the exchange at once; it is reaped by stop().
        ::kill(m_pid, SIGKILL);
        exchanging.join();
        return Outcome::Cancelled;
    }
    exchanging.join();
    return outcome;
}

bool PictureDecoder::running()
{
    if (m_pid < 0)
        return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == 0)
        return true;
    // It has ended and is reaped; only the socket is left.
    m_pid = -1;
    stop();
    return false;
}

void PictureDecoder::start()
{
    const QString program = m_program.isEmpty() ? pictureDecoderProgram() : m_program;
    if (program.isEmpty())
        throw EInvalidGraphic(QStringLiteral("The picture decoder lessondesk-picture-decoder is not installed"));
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw EInvalidGraphic(QStringLiteral("The picture decoder cannot start: %1")
                                  .arg(QString::fromLocal8Bit(std::strerror(errno))));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], decoderprotocol::socketFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const QByteArray path = QFile::encodeName(program);
    char* argv[] = {const_cast<char*>(path.constData()), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (spawned != 0) {
        ::close(ends[0]);
        throw EInvalidGraphic(QStringLiteral("The picture decoder cannot start: %1")
                                  .arg(QString::fromLocal8Bit(std::strerror(spawned))));
    }
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    m_fd = ends[0];
    m_pid = pid;
    ++m_starts;
}

void PictureDecoder::stop()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    m_pid = -1;
}

PictureDecoder::Outcome PictureDecoder::exchange(PictureKind kind, QSize box, const QByteArray& bytes,
                                                 QByteArray& reply, Clock::time_point deadline)
{
    using decoderprotocol::Header;
    const auto outcome = [](Transfer t) { return t == Transfer::TimedOut ? Outcome::TimedOut : Outcome::Broken; };
    const decoderprotocol::Box shownIn{box.width(), box.height()};
    const Header request{std::uint32_t(kind), std::uint32_t(sizeof shownIn + std::size_t(bytes.size()))};
    Transfer t = sendAll(m_fd, &request, sizeof request, deadline);
    if (t == Transfer::Done)
        t = sendAll(m_fd, &shownIn, sizeof shownIn, deadline);
    if (t == Transfer::Done)
        t = sendAll(m_fd, bytes.constData(), std::size_t(bytes.size()), deadline);
    Header answer;
    if (t == Transfer::Done)
        t = receiveAll(m_fd, &answer, sizeof answer, deadline);
    if (t != Transfer::Done)
        return outcome(t);
    if (answer.length > decoderprotocol::maxLength
        || (answer.word != decoderprotocol::decoded && answer.word != decoderprotocol::notValid))
        return Outcome::Broken;
    // The reply grows as its bytes arrive, within the same limit, so a decoder that announces
    // more than it sends costs neither memory nor time of its own.
    reply.clear();
    while (reply.size() < qsizetype(answer.length)) {
        const qsizetype at = reply.size();
        reply.resize(at + std::min<qsizetype>(qsizetype(answer.length) - at, qsizetype(1) << 20));
        t = receiveAll(m_fd, reply.data() + at, std::size_t(reply.size() - at), deadline);
        if (t != Transfer::Done)
            return outcome(t);
    }
    if (answer.word == decoderprotocol::notValid)
        reply.clear();
    return Outcome::Answered;
}
