#include "WorkingFolder.h"

#include "DatabaseFiles.h"
#include "SafeFile.h"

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
    // The copy is written beside its place, synced and renamed, so an interrupted copy or a
    // full disk never leaves half a file that would later pass for the user's.
    const SafeCopy copy = copyFileSafely(m_samplesDir + QLatin1Char('/') + name, target);
    if (!copy.copied) {
        *error = QStringLiteral("Cannot copy the sample file %1 into %2: %3").arg(name, m_path, copy.errorString);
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

QString WorkingFolder::inUse() const
{
    for (const QString& name : sampleNames()) {
        const QString current = m_path + QLatin1Char('/') + name;
        const databasefiles::OpenCheck check = databasefiles::openBy(current);
        if (!check.users.empty()) {
            return QStringLiteral("%1 is open in %2. Close it there, then reset the sample files again.")
                .arg(name, databasefiles::describeUsers(check));
        }
    }
    return {};
}

// The user's file and whatever SQLite keeps beside it go into the backup folder together.
bool WorkingFolder::moveAside(const QString& name, const QString& backup, QString* error) const
{
    const QString current = m_path + QLatin1Char('/') + name;
    const QString target = backup + QLatin1Char('/') + name;
    if (QFileInfo(current).isFile()) {
        // The journal is settled first, so the file alone is whole; one that cannot be goes
        // along with it.
        if (!databasefiles::moveDatabase(current, target, error))
            return false;
    } else if (occupied(current) && !QFile::rename(current, target)) {
        // A link or folder of the sample's name is the user's too, and moves as it is.
        *error = QStringLiteral("Cannot move %1 into the backup folder %2").arg(name, backup);
        return false;
    }
    // A journal whose file is gone (deleted by hand) would be applied to the sample.
    const QStringList companions = databasefiles::companionPaths(current);
    const QStringList targets = databasefiles::companionPaths(target);
    for (qsizetype i = 0; i < companions.size(); ++i) {
        if (occupied(companions[i]) && !QFile::rename(companions[i], targets[i])) {
            *error = QStringLiteral("Cannot move %1 into the backup folder %2").arg(QFileInfo(companions[i]).fileName(), backup);
            return false;
        }
    }
    return true;
}

bool WorkingFolder::reset(const QDateTime& now, QString* backupDir, QString* error) const
{
    backupDir->clear();
    if (!makeFolder(error))
        return false;
    *error = inUse();
    if (!error->isEmpty())
        return false;
    const QString backup = databasefiles::freshBackupFolder(m_path, now);
    for (const QString& name : sampleNames()) {
        const QString current = m_path + QLatin1Char('/') + name;
        bool present = occupied(current);
        for (const QString& companion : databasefiles::companionPaths(current))
            present = present || occupied(companion);
        if (present) {
            if (backupDir->isEmpty()) {
                if (!QDir().mkpath(backup)) {
                    *error = QStringLiteral("Cannot make the backup folder %1").arg(backup);
                    return false;
                }
                *backupDir = backup;
            }
            if (!moveAside(name, backup, error))
                return false;
        }
        if (!copySample(name, error))
            return false;
    }
    return true;
}
