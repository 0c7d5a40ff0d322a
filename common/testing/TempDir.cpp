/*
 * Constructing a TempWorkDir records the current directory and switches into a new QTemporaryDir.
 * The destructor switches back before the member directory is destroyed and removed. File helpers
 * resolve names inside that folder.
 */
#include "TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

TempWorkDir::TempWorkDir() : m_previous(QDir::currentPath())
{
    QDir::setCurrent(m_dir.path());
}

TempWorkDir::~TempWorkDir()
{
    QDir::setCurrent(m_previous);
}

void TempWorkDir::copySample(const QString& name, const QString& as) const
{
    const QString target = filePath(as.isEmpty() ? name : as);
    // The build's samples folder is searched before the source tree's; the first folder that has
    // the file wins.
    for (const char* folder : {LESSON_BUILD_SAMPLES, LESSON_SOURCE_SAMPLES}) {
        const QString source = QDir(QString::fromUtf8(folder)).filePath(name);
        if (QFile::exists(source)) {
            // QFile::copy does not overwrite, so an earlier copy at the target is removed first.
            QFile::remove(target);
            ASSERT_TRUE(QFile::copy(source, target)) << qPrintable(source);
            // The owner gets write permission, so tests can change a sample that was read-only at
            // its source.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
            return;
        }
    }
    FAIL() << "sample not found: " << qPrintable(name);
}

void TempWorkDir::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile file(filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray TempWorkDir::readFile(const QString& name) const
{
    QFile file(filePath(name));
    // A file that cannot be opened reads as empty bytes.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
