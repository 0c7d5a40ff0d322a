#pragma once

#include "Layout.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A suite laid out in a temporary folder: stand-in programs that only record how they were
// started, pristine sample files, and a home folder of their own.
class FakeSuite {
public:
    FakeSuite();

    // A program that writes its working folder, LANG, LC_NUMERIC and its own name into
    // started.txt in the folder it was started in.
    void addProgram(const QString& name) const;
    void addSample(const QString& program, const QString& file, const QByteArray& bytes) const;

    QString home() const { return m_dir.filePath(QStringLiteral("home")); }
    QString workingFolder(const QString& program) const;
    // The environment a user of this suite has: this home, no user-dirs.dirs.
    QProcessEnvironment environment() const;
    Layout layout() const;

    static QByteArray read(const QString& file);
    static void write(const QString& file, const QByteArray& bytes);
    // Waits for a started program to have written its record.
    static bool waitForFile(const QString& file, int ms = 10000);

private:
    QTemporaryDir m_dir;
};
