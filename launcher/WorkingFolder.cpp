#include "WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A name is taken when anything answers to it, a dangling link included.
bool occupied(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

WorkingFolder::WorkingFolder(const QString& samplesDir, const QString& path)
    : m_samplesDir(samplesDir), m_path(path)
{
}

QStringList WorkingFolder::sampleNames() const
{
    return QDir(m_samplesDir).entryList(QDir::Files, QDir::Name);
}

bool WorkingFolder::copySample(const QString& name, QString* error) const
{
    const QString target = m_path + QLatin1Char('/') + name;
    // QFile::copy writes a temporary file and renames it, so an interrupted copy never
    // leaves half a file that would later pass for the user's.
    if (!QFile::copy(m_samplesDir + QLatin1Char('/') + name, target)) {
        *error = QStringLiteral("Cannot copy the sample file %1 into %2").arg(name, m_path);
        return false;
    }
    // The installed samples are read only; the user's copy is theirs to change.
    QFile::setPermissions(target, QFile::permissions(target) | QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

bool WorkingFolder::makeFolder(QString* error) const
{
    if (QDir().mkpath(m_path))
        return true;
    *error = QStringLiteral("Cannot make the working folder %1").arg(m_path);
    return false;
}

bool WorkingFolder::prepare(QString* error) const
{
    if (!makeFolder(error))
        return false;
    for (const QString& name : sampleNames()) {
        // A link or folder of that name is the user's too.
        if (occupied(m_path + QLatin1Char('/') + name))
            continue;
        if (!copySample(name, error))
            return false;
    }
    return true;
}

QString WorkingFolder::freshBackupPath(const QDateTime& now) const
{
    const QString base = m_path + QStringLiteral("/Backup ") + now.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QString candidate = base;
    for (int n = 2; occupied(candidate); ++n)
        candidate = base + QStringLiteral(" (%1)").arg(n);
    return candidate;
}

bool WorkingFolder::reset(const QDateTime& now, QString* backupDir, QString* error) const
{
    backupDir->clear();
    if (!makeFolder(error))
        return false;
    const QString backup = freshBackupPath(now);
    for (const QString& name : sampleNames()) {
        const QString current = m_path + QLatin1Char('/') + name;
        if (!occupied(current)) {
            if (!copySample(name, error))
                return false;
            continue;
        }
        if (backupDir->isEmpty()) {
            if (!QDir().mkpath(backup)) {
                *error = QStringLiteral("Cannot make the backup folder %1").arg(backup);
                return false;
            }
            *backupDir = backup;
        }
        // A rename within one folder moves the user's file whole; it is never copied over.
        if (!QFile::rename(current, backup + QLatin1Char('/') + name)) {
            *error = QStringLiteral("Cannot move %1 into the backup folder %2").arg(name, backup);
            return false;
        }
        if (!copySample(name, error))
            return false;
    }
    return true;
}
