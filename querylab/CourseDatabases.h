#pragma once

#include <QString>
#include <QStringList>

// The databases of the course in the working folders: each program's folder under the
// working root, and the database files in it. Backups the Query Lab or the launcher took,
// and Access originals kept beside their conversions, are left out.
struct CourseDatabase {
    QString program;   // the folder: "fitroster"
    QString path;
    QString label() const;
};

QList<CourseDatabase> courseDatabases(const QString& workRoot);
// The working root: LESSONDESK_WORK when set (the launcher sets it), else the current folder.
QString workRootFolder();
