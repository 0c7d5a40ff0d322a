#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// A program's working folder and the pristine sample files it is given. A file in the working
// folder is the user's: preparing never replaces one, and resetting first moves each file it
// replaces into a dated backup folder beside them. A database goes there together with the
// journal, log and index SQLite keeps beside it, its journal settled first, so the user's
// data is whole in the backup and no leftover journal is ever applied to the fresh sample.
class WorkingFolder {
public:
    WorkingFolder(const QString& samplesDir, const QString& path);

    const QString& path() const { return m_path; }
    // The names of the pristine sample files, sorted.
    QStringList sampleNames() const;

    // Makes the folder and copies each sample file that is not there yet. Returns false and
    // sets error when the folder cannot be made or a file cannot be copied.
    bool prepare(QString* error) const;

    // Why the samples cannot be put back now: a running program has one of the files they
    // would replace open (its writes would then fail, or land in the backup). Empty when
    // nothing holds them.
    QString inUse() const;

    // Puts every pristine sample back. The files it replaces go first into a folder named
    // "Backup <date> <time>" inside the working folder; backupDir receives its path, or
    // stays empty when nothing had to be replaced. Refused, with nothing changed, while
    // inUse() has an answer.
    bool reset(const QDateTime& now, QString* backupDir, QString* error) const;

private:
    bool makeFolder(QString* error) const;
    bool copySample(const QString& name, QString* error) const;
    bool moveAside(const QString& name, const QString& backup, QString* error) const;

    QString m_samplesDir;
    QString m_path;
};
