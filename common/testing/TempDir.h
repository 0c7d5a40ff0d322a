#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh temporary working folder: the current directory while it lives, removed after.
class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir&) = delete;
    TempWorkDir& operator=(const TempWorkDir&) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Copies a sample file (from samples/ in the source tree, or one the build made) here.
    void copySample(const QString& name, const QString& as = {}) const;
    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};
