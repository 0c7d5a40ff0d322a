#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes gathered before they are written out: a shorter file is written in one go when it is
// committed, a longer one also while it is written.
constexpr qsizetype kBufferSize = 16 * 1024;
constexpr char kSuffixText[] = ".saving";
const QByteArray kSuffix(kSuffixText);
constexpr int kRandomLength = 6;

struct Fault {
    SafeFileWriter::Step step;
    int error;
    int occurrence;
    int* hits;
};
std::optional<Fault> activeFault;

// The error a test has planted for this step, or 0.
int plantedFault(SafeFileWriter::Step step)
{
    if (!activeFault || activeFault->step != step)
        return 0;
    return ++*activeFault->hits == activeFault->occurrence ? activeFault->error : 0;
}

bool isRandomPart(const QByteArray& part)
{
    if (part.size() != kRandomLength)
        return false;
    for (char c : part) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

QByteArray randomPart()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray part;
    for (int i = 0; i < kRandomLength; ++i)
        part += alphabet[QRandomGenerator::system()->bounded(62)];
    return part;
}

// Whether a name is one of this target's temporary files: ".NAME.XXXXXX.saving".
bool isTemporaryOf(const QByteArray& name, const QByteArray& base)
{
    const QByteArray prefix = '.' + base + '.';
    return name.size() == prefix.size() + kRandomLength + kSuffix.size() && name.startsWith(prefix)
        && name.endsWith(kSuffix) && isRandomPart(name.mid(prefix.size(), kRandomLength));
}

// Removes the temporary files of a target that no save holds any more: a save locks its
// temporary file for as long as it writes it, so one that can be locked was left by a save
// that was killed. The file is removed only if the name still leads to the file locked.
void removeStaleTemporaries(const QByteArray& folder, const QByteArray& base)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!isTemporaryOf(name, base))
            continue;
        const QByteArray path = folder + '/' + name;
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::lstat(path.constData(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlink(path.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// The file a dangling link leads to, where a new file of that name is made.
QByteArray linkTarget(const QByteArray& link)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer);
    if (length <= 0 || length >= ssize_t(sizeof buffer))
        return link;
    const QByteArray target(buffer, length);
    return target.startsWith('/') ? target : folderOf(link) + '/' + target;
}

} // namespace

SafeFileWriter::SafeFileWriter(const QString& fileName) : m_fileName(fileName) {}

SafeFileWriter::~SafeFileWriter()
{
    discard();
}

bool SafeFileWriter::open()
{
    discard();
    m_error = 0;
    m_errorString.clear();
    m_replaced = false;
    if (!resolveTarget())
        return false;
    if (m_inPlace) {
        if (const int planted = plantedFault(Step::Create))
            return fail(Step::Create, planted);
        // A pipe without a reader fails at once instead of blocking the program.
        m_fd = ::open(m_target.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            return fail(Step::Create, errno);
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
        return true;
    }
    return createTemporary();
}

bool SafeFileWriter::resolveTarget()
{
    const QByteArray name = QFile::encodeName(m_fileName);
    if (name.isEmpty()) {
        fail(Step::Create, ENOENT);
        m_errorString = QStringLiteral("No file name specified");
        return false;
    }
    m_target = name;
    m_inPlace = false;
    m_keepMode = false;
    struct stat st {};
    if (::stat(name.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return fail(Step::Create, EISDIR);
        if (!S_ISREG(st.st_mode)) {
            m_inPlace = true;
            return true;
        }
        // A file the user may not write is not replaced behind their back.
        if (::access(name.constData(), W_OK) != 0)
            return errno == EROFS ? folderFailure(EROFS) : fail(Step::Create, errno);
        m_mode = st.st_mode & 07777;
        m_keepMode = true;
        if (char* real = ::realpath(name.constData(), nullptr)) {
            m_target = real;
            std::free(real);
        }
    } else if (errno == ENOENT) {
        struct stat link {};
        if (::lstat(name.constData(), &link) == 0 && S_ISLNK(link.st_mode))
            m_target = linkTarget(name);
    } else {
        return fail(Step::Create, errno);
    }
    m_folder = folderOf(m_target);
    return true;
}

bool SafeFileWriter::createTemporary()
{
    // A name near the longest a folder takes is cut, so that its temporary name still fits.
    constexpr qsizetype longestBase = NAME_MAX - 2 - kRandomLength - qsizetype(sizeof kSuffixText - 1);
    const QByteArray base = m_target.mid(m_target.lastIndexOf('/') + 1).left(longestBase);
    removeStaleTemporaries(m_folder, base);
    if (const int planted = plantedFault(Step::Create))
        return folderFailure(planted);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path = m_folder + "/." + base + '.' + randomPart() + kSuffix;
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, m_keepMode ? m_mode : 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return folderFailure(errno);
        }
        // Another save's clean-up may have taken this name between the creation and the
        // lock; the file is then left to it and another name is taken.
        struct stat held {};
        struct stat named {};
        // A file system without locks leaves the file unlocked; its clean-up then finds
        // nothing it may remove.
        const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
        if (!taken || ::fstat(fd, &held) != 0 || ::stat(path.constData(), &named) != 0
            || held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        if (m_keepMode)
            ::fchmod(fd, m_mode);
        m_fd = fd;
        m_temporary = path;
        return true;
    }
    return fail(Step::Create, EEXIST);
}

bool SafeFileWriter::write(const QByteArray& bytes)
{
    if (m_fd < 0)
        return m_error != 0 ? false : fail(Step::Write, EBADF);
    m_buffer += bytes;
    if (m_buffer.size() < kBufferSize)
        return true;
    const bool written = writeOut(m_buffer.constData(), m_buffer.size(), Step::Write);
    m_buffer.clear();
    return written;
}

bool SafeFileWriter::writeOut(const char* data, qsizetype size, Step step)
{
    if (const int planted = plantedFault(step))
        return fail(step, planted);
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return fail(step, written < 0 ? errno : EIO);
        data += written;
        size -= written;
    }
    return true;
}

bool SafeFileWriter::commit()
{
    if (m_fd < 0)
        return m_error != 0 ? false : fail(Step::Flush, EBADF);
    const QByteArray rest = std::exchange(m_buffer, {});
    if (!writeOut(rest.constData(), rest.size(), Step::Flush))
        return false;

    if (int planted = plantedFault(Step::Sync); planted || ::fsync(m_fd) != 0) {
        const int error = planted ? planted : errno;
        // A device or a pipe has nothing to sync.
        if (planted || !m_inPlace || (error != EINVAL && error != EROFS && error != ENOTSUP))
            return fail(Step::Sync, error);
    }
    if (!m_inPlace) {
        // Renamed while still locked, so no other save takes the file for a leftover.
        if (int planted = plantedFault(Step::Rename); planted || ::rename(m_temporary.constData(), m_target.constData()) != 0)
            return fail(Step::Rename, planted ? planted : errno);
        m_temporary.clear();
        m_replaced = true;
    }
    // From here on the new file is in place; a failure still says that it may not be on the
    // disk, so that the user saves again rather than trust it.
    const int fd = std::exchange(m_fd, -1);
    if (int planted = plantedFault(Step::Close); planted || ::close(fd) != 0) {
        if (planted)
            ::close(fd);
        return fail(Step::Close, planted ? planted : errno);
    }
    if (m_inPlace)
        return true;
    if (int planted = plantedFault(Step::SyncFolder); planted || !syncFolder(QFile::decodeName(m_folder)))
        return fail(Step::SyncFolder, planted ? planted : errno);
    return true;
}

void SafeFileWriter::discard()
{
    closeAndRemove();
    m_buffer.clear();
}

bool SafeFileWriter::fail(Step step, int error)
{
    m_failedStep = step;
    m_error = error;
    m_errorString = qt_error_string(error);
    discard();
    return false;
}

// The temporary file could not be made beside the target: when the folder refuses it, the
// folder is what the user needs to hear about, not the file.
bool SafeFileWriter::folderFailure(int error)
{
    fail(Step::Create, error);
    if (error == EACCES || error == EPERM || error == EROFS) {
        const QString folder = QDir::cleanPath(
            QFileInfo(QFile::decodeName(m_folder.isEmpty() ? folderOf(m_target) : m_folder)).absoluteFilePath());
        m_errorString = QStringLiteral("The folder \"%1\" cannot be written (%2)").arg(folder, m_errorString);
    }
    return false;
}

void SafeFileWriter::closeAndRemove()
{
    // Removed while still locked, so no other save's clean-up meets it half gone.
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    if (m_fd >= 0)
        ::close(m_fd);
    m_temporary.clear();
    m_fd = -1;
}

SafeCopy copyFileSafely(const QString& source, const QString& target)
{
    SafeCopy result;
    const int fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        result.errorString = qt_error_string(result.error);
        return result;
    }
    SafeFileWriter file(target);
    bool copying = file.open();
    char chunk[64 * 1024];
    while (copying) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            result.error = got < 0 ? errno : 0;
            break;
        }
        copying = file.write(QByteArray::fromRawData(chunk, got));
    }
    ::close(fd);
    if (result.error != 0) {
        result.errorString = qt_error_string(result.error);
        return result;
    }
    result.copied = copying && file.commit();
    if (!result.copied) {
        result.replaced = file.replaced();
        result.error = file.error();
        result.errorString = file.errorString();
    }
    return result;
}

bool syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

ScopedSaveFault::ScopedSaveFault(SafeFileWriter::Step step, int error, int occurrence)
{
    activeFault = Fault{step, error, occurrence, &m_hits};
}

ScopedSaveFault::~ScopedSaveFault()
{
    activeFault.reset();
}
