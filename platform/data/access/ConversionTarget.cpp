/*
 * Keeps conversions of one target apart and gives them scratch files beside it. ConversionLock
 * opens or creates the lock file, takes flock() on it, and keeps the descriptor only while the
 * name still points at the locked file; its destructor unlinks the name before closing. The holder
 * may then clear stale scratch names and make a new one with createScratch(). syncFile() and
 * syncFolder() fsync a path and tell a test observer of each success.
 */
#include "ConversionTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace accessdb {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString besideTarget(const QString& target, const QString& name)
{
    return QFileInfo(target).dir().filePath(name);
}

// Same device and inode means the name still leads to the descriptor's file; false when either
// stat fails, as when the name was removed in between.
bool sameFile(int fd, const QString& path)
{
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
           && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The middle of a scratch name: six letters or digits.
bool isScratchName(const QString& name, const QString& target)
{
    // For target "/x/data.mdb" the head is ".data.mdb." and the tail ".converting", so
    // ".data.mdb.Ab12Cd.converting" has 10 + 6 + 11 characters and matches.
    const QString head = u'.' + QFileInfo(target).fileName() + u'.';
    const QString tail = QStringLiteral(".converting");
    if (!name.startsWith(head) || !name.endsWith(tail) || name.size() != head.size() + 6 + tail.size())
        return false;
    // Only ASCII letters and digits, the alphabet createScratch() draws from; a non-ASCII letter
    // would pass isLetterOrNumber() alone.
    for (const QChar c : name.mid(head.size(), 6))
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    return true;
}

std::function<void(const QString&)>& syncObserver()
{
    // Empty until observeSyncs() sets it, so by default no one is told.
    static std::function<void(const QString&)> observer;
    return observer;
}

bool synced(const QString& path, int flags)
{
    // `flags` is O_DIRECTORY for a folder; read access is enough for fsync() on either.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    // Only a sync that succeeded is passed to the observer.
    if (ok && syncObserver())
        syncObserver()(path);
    return ok;
}

} // namespace

QString ConversionLock::lockName(const QString& target)
{
    return besideTarget(target, u'.' + QFileInfo(target).fileName() + QStringLiteral(".conversion-lock"));
}

ConversionLock::ConversionLock(const QString& target, int waitMs, const std::function<void()>& waiting)
    : m_path(lockName(target))
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    const QByteArray name = QFile::encodeName(m_path);
    for (;;) {
        // Read access is all flock() needs, so a lock file another user made serves too.
        const int fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        // O_NOFOLLOW makes a symbolic link under the lock's name fail here as well; the lock is
        // then not held and m_fd stays -1.
        if (fd < 0) {
            m_error = systemError(errno);
            return;
        }
        // EINTR is retried like a busy lock; any other error ends the attempt.
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                m_error = systemError(errno);
                ::close(fd);
                return;
            }
            // The deadline is checked only while the lock is busy, so a waitMs of 0 still takes a
            // free lock.
            if (Clock::now() >= deadline) {
                m_timedOut = true;
                m_error = QStringLiteral("another program is converting it and does not finish");
                ::close(fd);
                return;
            }
            // The wait goes in 20 ms slices, and `waiting` hears of each one.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (waiting)
                waiting();
        }
        // The holder before removed the lock file when it was done; a lock on a file no
        // longer under the name guards nothing, so the name is opened again.
        if (sameFile(fd, m_path)) {
            // The descriptor stays open for the lock's whole life; closing it in the destructor
            // releases the flock().
            m_fd = fd;
            return;
        }
        ::close(fd);
    }
}

ConversionLock::~ConversionLock()
{
    if (m_fd < 0)
        return;
    // Removed while still held: a waiter that opened it finds it gone and starts afresh.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
}

void removeStaleScratch(const QString& target)
{
    const QDir folder = QFileInfo(target).dir();
    // Hidden is needed because scratch names begin with a dot; NoSymLinks leaves a link with such
    // a name alone.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names)
        if (isScratchName(name, target))
            QFile::remove(folder.filePath(name));
}

QString createScratch(const QString& target, QString& error)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Only a name already taken (EEXIST) leads to another try; 100 taken names in a row end with
    // that error.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString middle;
        for (int i = 0; i < 6; ++i)
            middle += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        const QString path = besideTarget(target, u'.' + QFileInfo(target).fileName() + u'.' + middle
                                                      + QStringLiteral(".converting"));
        // O_EXCL never opens an existing file, so each returned name was made by this call; the
        // file is closed at once and only its name is handed on.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST) {
            error = systemError(errno);
            return {};
        }
    }
    error = systemError(EEXIST);
    return {};
}

bool syncFile(const QString& path)
{
    return synced(path, 0);
}

bool syncFolder(const QString& folder)
{
    return synced(folder, O_DIRECTORY);
}

void observeSyncs(const std::function<void(const QString& path)>& observer)
{
    syncObserver() = observer;
}

} // namespace accessdb
