#include "AccessOpen.h"

#include "Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace accessdb {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool sameContent(const QString& a, const QString& b)
{
    QFile first(a), second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return false;
    while (!first.atEnd())
        if (first.read(1 << 16) != second.read(1 << 16))
            return false;
    return true;
}

// Copies `from` to a new file `to`; fails rather than replace one that exists.
bool copyExclusive(const QString& from, const QString& to)
{
    QFile source(from);
    const int fd = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    QFile target;
    bool ok = source.open(QIODevice::ReadOnly) && target.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    while (ok && !source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        ok = source.error() == QFileDevice::NoError && target.write(chunk) == chunk.size();
    }
    ok = ok && target.flush() && ::fsync(fd) == 0;
    target.close();
    if (!ok)
        QFile::remove(to);
    return ok;
}

struct Kept {
    QString path;
    bool made = false;   // false: an identical copy was already there
};

// Keeps the original under its kept name: a second link to the same bytes where the file
// system allows it, a copy where it does not.
Kept keepOriginal(const QString& path)
{
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const QString candidate = keptName(path, attempt);
        if (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink()) {
            if (sameContent(candidate, path))
                return {candidate, false};
            continue;
        }
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(candidate).constData()) == 0)
            return {candidate, true};
        if (errno == EEXIST)
            continue;
        if (copyExclusive(path, candidate))
            return {candidate, true};
        if (errno == EEXIST)
            continue;
        throw EOleException(QStringLiteral("Cannot keep the original of '%1' as '%2': %3.")
                                .arg(shown(path), shown(candidate), systemError()));
    }
    throw EOleException(QStringLiteral("Cannot keep the original of '%1': every name from '%2' on is taken.")
                            .arg(shown(path), shown(keptName(path))));
}

bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void report(const ConversionReport& conversion)
{
    for (const QString& line : describe(conversion))
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

QString keptName(const QString& path, int attempt)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    QString base = info.fileName();
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    QString name = base + QStringLiteral(".access");
    if (attempt > 1)
        name += u'-' + QString::number(attempt);
    if (!suffix.isEmpty())
        name += u'.' + suffix;
    return QDir::cleanPath(info.dir().filePath(name));
}

ConversionReport convertInPlace(const QString& path)
{
    const QFileInfo info(path);
    QTemporaryFile scratch(info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".XXXXXX.converting")));
    if (!scratch.open())
        throw EOleException(QStringLiteral("Cannot convert the Access file '%1': no file can be written in '%2': %3.")
                                .arg(shown(path), shown(info.absolutePath()), scratch.errorString()));
    scratch.close();
    ConversionReport conversion = convertAccessFile(path, scratch.fileName());
    // The converted file is shared as the original was, and the programs write to it.
    QFile::setPermissions(scratch.fileName(), QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    if (!syncFile(scratch.fileName()))
        throw EOleException(QStringLiteral("Cannot convert the Access file '%1': the converted database cannot be "
                                           "saved: %2.").arg(shown(path), systemError()));

    const Kept kept = keepOriginal(path);
    if (::rename(QFile::encodeName(scratch.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = systemError();
        if (kept.made)
            QFile::remove(kept.path);
        throw EOleException(QStringLiteral("Cannot convert the Access file '%1': the converted database cannot "
                                           "take its place: %2.").arg(shown(path), why));
    }
    scratch.setAutoRemove(false);
    conversion.keptAs = kept.path;
    return conversion;
}

DatabaseFile::DatabaseFile(const QString& path, bool readOnly) : m_path(path)
{
    if (!isAccessFile(path))
        return;
    if (!readOnly) {
        report(convertInPlace(path));
        return;
    }
    m_scratch = std::make_unique<QTemporaryDir>();
    if (!m_scratch->isValid())
        throw EOleException(QStringLiteral("Cannot convert the Access file '%1': no temporary folder: %2.")
                                .arg(shown(path), m_scratch->errorString()));
    m_path = m_scratch->filePath(QFileInfo(path).fileName());
    report(convertAccessFile(path, m_path));
}

DatabaseFile::~DatabaseFile() = default;

} // namespace accessdb
