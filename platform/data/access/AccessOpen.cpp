#include "AccessOpen.h"

#include "ConversionProcess.h"
#include "ConversionTarget.h"
#include "Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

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

// Removes a scratch file when the conversion does not get to put it in place.
class RemovedUnlessKept {
public:
    explicit RemovedUnlessKept(QString path) : m_path(std::move(path)) {}
    ~RemovedUnlessKept()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    void keep() { m_path.clear(); }

private:
    QString m_path;
};

// Long enough for the conversion another program runs to end or be stopped at its limit.
int lockWait(const QString& source)
{
    return 2 * conversionTimeLimit(source) + 5000;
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

std::optional<ConversionReport> convertInPlace(const QString& path, ConversionWatcher* watcher)
{
    ConversionProgress progress(watcher, path);
    const QFileInfo info(path);
    auto cannot = [&](const QString& why) {
        return EOleException(QStringLiteral("Cannot convert the Access file '%1': %2.").arg(shown(path), why));
    };
    const ConversionLock lock(path, lockWait(path), [&] { progress.tick(); });
    if (!lock.held()) {
        if (lock.timedOut())
            throw cannot(lock.error());
        throw cannot(QStringLiteral("no file can be written in '%1': %2").arg(shown(info.absolutePath()), lock.error()));
    }
    // Another program converted it while this one waited: its result is what opens.
    if (!isAccessFile(path))
        return std::nullopt;
    removeStaleScratch(path);
    QString error;
    const QString scratch = createScratch(path, error);
    if (scratch.isEmpty())
        throw cannot(QStringLiteral("no file can be written in '%1': %2").arg(shown(info.absolutePath()), error));
    RemovedUnlessKept guard(scratch);
    ConversionReport conversion = convertAccessFile(path, scratch, &progress);
    // The converted file is shared as the original was, and the programs write to it.
    QFile::setPermissions(scratch, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    if (!syncFile(scratch))
        throw cannot(QStringLiteral("the converted database cannot be saved: %1").arg(systemError()));

    const Kept kept = keepOriginal(path);
    if (::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = systemError();
        if (kept.made)
            QFile::remove(kept.path);
        throw cannot(QStringLiteral("the converted database cannot take its place: %1").arg(why));
    }
    guard.keep();
    syncFolder(info.absolutePath());
    conversion.keptAs = kept.path;
    return conversion;
}

ConversionReport convertIntoNewFile(const QString& source, const QString& target, ConversionWatcher* watcher)
{
    ConversionProgress progress(watcher, source);
    const QString shownTarget = shown(target);
    const QString folder = QFileInfo(target).absolutePath();
    auto taken = [&] {
        return EInOutError(QStringLiteral("'%1' already exists; give a name that is not taken").arg(shownTarget));
    };
    auto cannotWrite = [&](const QString& why) {
        return EInOutError(QStringLiteral("'%1' cannot be written: %2").arg(shownTarget, why));
    };
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        throw taken();
    // A conversion of `source` in place that is under way ends first (in a folder that
    // cannot be written, none can be).
    const ConversionLock sourceLock(source, lockWait(source), [&] { progress.tick(); });
    if (sourceLock.timedOut())
        throw EOleException(QStringLiteral("Cannot read the Access file '%1': %2.").arg(shown(source), sourceLock.error()));
    if (!isAccessFile(source))
        throw EOleException(QStringLiteral("Cannot read the Access file '%1': another program converted it "
                                           "meanwhile.").arg(shown(source)));
    const ConversionLock lock(target, lockWait(source), [&] { progress.tick(); });
    if (!lock.held())
        throw cannotWrite(lock.error());
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        throw taken();
    removeStaleScratch(target);
    QString error;
    const QString scratch = createScratch(target, error);
    if (scratch.isEmpty())
        throw cannotWrite(error);
    RemovedUnlessKept guard(scratch);
    ConversionReport report = convertAccessFile(source, scratch, &progress);
    if (!syncFile(scratch))
        throw cannotWrite(systemError());
    // A link fails rather than replace a file that appeared meanwhile.
    if (::link(QFile::encodeName(scratch).constData(), QFile::encodeName(target).constData()) != 0)
        throw errno == EEXIST ? taken() : cannotWrite(systemError());
    syncFolder(folder);
    return report;
}

DatabaseFile::DatabaseFile(const QString& path, bool readOnly, ConversionWatcher* watcher) : m_path(path)
{
    if (!isAccessFile(path)) {
        // A conversion killed just after its rename left its lock file; it goes now.
        if (QFileInfo::exists(ConversionLock::lockName(path)))
            ConversionLock(path, 0);
        return;
    }
    if (!readOnly) {
        if (const auto conversion = convertInPlace(path, watcher))
            report(*conversion);
        return;
    }
    // A reading connection waits for a conversion in place that is under way, where it can
    // see one; in a folder it cannot write, none can be under way.
    ConversionProgress progress(watcher, path);
    const ConversionLock lock(path, lockWait(path), [&] { progress.tick(); });
    if (lock.timedOut())
        throw EOleException(QStringLiteral("Cannot convert the Access file '%1': %2.").arg(shown(path), lock.error()));
    if (!isAccessFile(path))
        return;
    m_scratch = std::make_unique<QTemporaryDir>();
    if (!m_scratch->isValid())
        throw EOleException(QStringLiteral("Cannot convert the Access file '%1': no temporary folder: %2.")
                                .arg(shown(path), m_scratch->errorString()));
    m_path = m_scratch->filePath(QFileInfo(path).fileName());
    report(convertAccessFile(path, m_path, &progress));
}

DatabaseFile::~DatabaseFile() = default;

} // namespace accessdb
