#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// A program's working folder and the pristine sample files it is given. A file in the working
// folder is the user's: preparing never replaces one, and resetting first moves each file it
// replaces into a dated backup folder beside them.
class WorkingFolder {
public:
    WorkingFolder(const QString& samplesDir, const QString& path);

    const QString& path() const { return m_path; }
    // The names of the pristine sample files, sorted.
    QStringList sampleNames() const;

    // Makes the folder and copies each sample file that is not there yet. Returns false and
    // sets error when the folder cannot be made or a file cannot be copied.
    bool prepare(QString* error) const;

    // Puts every pristine sample back. The files it replaces go first into a folder named
    // "Backup <date> <time>" inside the working folder; backupDir receives its path, or
    // stays empty when nothing had to be replaced.
    bool reset(const QDateTime& now, QString* backupDir, QString* error) const;

private:
    bool makeFolder(QString* error) const;
    bool copySample(const QString& name, QString* error) const;
    QString freshBackupPath(const QDateTime& now) const;

    QString m_samplesDir;
    QString m_path;
};
