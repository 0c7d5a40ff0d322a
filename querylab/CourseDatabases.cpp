/*
 * Lists the database files one folder below the working root, skipping backups and Access
 * originals, and chooses that root from the environment.
 */
#include "CourseDatabases.h"

#include <QDir>
#include <QFileInfo>

QString CourseDatabase::label() const
{
    // For example, a path ending in fitroster.mdb in the folder fitroster gives "fitroster.mdb
    // (fitroster)".
    return QStringLiteral("%1 (%2)").arg(QFileInfo(path).fileName(), program);
}

QList<CourseDatabase> courseDatabases(const QString& workRoot)
{
    QList<CourseDatabase> found;
    const QDir root(workRoot);
    const QStringList patterns = {QStringLiteral("*.mdb"), QStringLiteral("*.accdb")};
    // Only the direct subfolders are searched, sorted by name, so the list comes out grouped by
    // folder.
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir dir(root.filePath(folder));
        for (const QFileInfo& file : dir.entryInfoList(patterns, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
            const QString name = file.fileName();
            // " backup " with its spaces matches the names InterimEngine::backUp gives its copies;
            // both tests ignore case.
            if (name.contains(QLatin1String(".access."), Qt::CaseInsensitive)
                || name.contains(QLatin1String(" backup "), Qt::CaseInsensitive))
                continue;
            found.append({folder, file.absoluteFilePath()});
        }
    }
    return found;
}

QString workRootFolder()
{
    const QString work = qEnvironmentVariable("LESSONDESK_WORK");
    // A variable that is set but empty counts as unset.
    return work.isEmpty() ? QDir::currentPath() : work;
}
