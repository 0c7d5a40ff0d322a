/*
 * Reads a file only after checking its type and size, first by name with stat and again on the
 * opened descriptor, and puts the reason for any refusal in InputFile.why. inputFileRefusal runs
 * only the check by name; readInputFile adds opening without blocking, the check on the
 * descriptor, and a read loop that holds the bytes actually read to the same bound.
 */
#include "InputFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Whether what the file system says of the file lets it be read; the reason in `file` when not.
bool mayRead(InputFile& file, const struct stat& st, qint64 maxBytes)
{
    // A directory is reported as such, and the size is weighed only for a regular file.
    if (S_ISDIR(st.st_mode))
        file.why = reasonOf(EISDIR);
    else if (!S_ISREG(st.st_mode))
        file.why = QStringLiteral("Not a regular file");
    else if (maxBytes >= 0 && st.st_size > maxBytes) {
        file.why = reasonOf(EFBIG);
        file.tooLarge = true;
    }
    return file.why.isEmpty();
}

bool statFile(InputFile& file, const QString& fileName, struct stat& st)
{
    if (!fileName.isEmpty() && ::stat(QFile::encodeName(fileName).constData(), &st) == 0)
        return true;
    // An empty name gives ENOENT's text without calling stat.
    file.why = reasonOf(fileName.isEmpty() ? ENOENT : errno);
    return false;
}

} // namespace

QString inputFileRefusal(const QString& fileName, qint64 maxBytes)
{
    InputFile file;
    struct stat st {};
    if (statFile(file, fileName, st))
        mayRead(file, st, maxBytes);
    return file.why;
}

InputFile readInputFile(const QString& fileName, qint64 maxBytes)
{
    InputFile file;
    struct stat st {};
    if (!statFile(file, fileName, st) || !mayRead(file, st, maxBytes))
        return file;
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        file.why = reasonOf(errno);
        return file;
    }
    // Closes the descriptor on every return below.
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &st) != 0) {
        file.why = reasonOf(errno);
        return file;
    }
    if (!mayRead(file, st, maxBytes))
        return file;
    // From here a failure reports NotRead rather than NotOpened.
    file.outcome = InputFile::Outcome::NotRead;
    file.bytes.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            file.why = reasonOf(errno);
            return file;
        }
        if (n == 0)
            break;
        // With maxBytes 100, 90 bytes held and n of 20, the file is refused before the chunk is
        // appended, so bytes never passes the bound.
        if (maxBytes >= 0 && file.bytes.size() + n > maxBytes) {
            file.why = reasonOf(EFBIG);
            file.tooLarge = true;
            return file;
        }
        file.bytes.append(buffer, n);
    }
    file.outcome = InputFile::Outcome::Read;
    return file;
}
