/*
 * Builds a throwaway suite inside a QTemporaryDir for the launcher tests: a home folder, a
 * programs folder of shell scripts that record how they were launched, and read-only sample files
 * under share/samples. environment() points HOME, LESSONDESK_PROGRAMS and LESSONDESK_DATA at those
 * folders and fixes LANG, and layout() passes that environment to Layout::find. The static helpers
 * read, write and poll for the files the scripts produce.
 */
#include "FakeSuite.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

FakeSuite::FakeSuite()
{
    // Both folders are made at construction, so home() and the programs path exist even for a test
    // that adds no program.
    QDir(m_dir.path()).mkpath(QStringLiteral("home"));
    QDir(m_dir.path()).mkpath(QStringLiteral("programs"));
}

void FakeSuite::addProgram(const QString& name) const
{
    // Only the first letter is upper-cased, so "gatherly" becomes programs/Gatherly.
    const QString file = m_dir.filePath(QStringLiteral("programs/") + name.left(1).toUpper() + name.mid(1));
    // The record goes to started.tmp and is then renamed, so once waitForFile sees started.txt its
    // contents are complete. Both paths are relative, so the record lands in whatever folder the
    // launcher started the script in.
    write(file, "#!/bin/sh\n"
                "printf '%s\\nLANG=%s\\nLC_NUMERIC=%s\\nNAME=%s\\n' \"$(pwd)\" \"$LANG\" \"$LC_NUMERIC\" \"$0\" > started.tmp\n"
                "mv started.tmp started.txt\n");
    // Owner execute is added to the permissions the new file got, so the shell can run it.
    QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner);
}

void FakeSuite::addSample(const QString& program, const QString& file, const QByteArray& bytes) const
{
    // Each program's samples sit in share/samples/<program>; mkpath makes the missing parents and
    // accepts an existing folder.
    const QString folder = m_dir.filePath(QStringLiteral("share/samples/") + program);
    QDir().mkpath(folder);
    write(folder + QLatin1Char('/') + file, bytes);
    // Installed samples are read only.
    QFile::setPermissions(folder + QLatin1Char('/') + file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

QString FakeSuite::workingFolder(const QString& program) const
{
    // Only builds the path, for example home()/Lesson Desk/gatherly; nothing is created here.
    return home() + QStringLiteral("/Lesson Desk/") + program;
}

QProcessEnvironment FakeSuite::environment() const
{
    // Starts from the runner's environment, then drops these variables so values from the machine
    // running the tests do not reach the launcher. LANG is set to de_DE here, so the en_ZA and
    // en_US values the window test expects cannot come from this environment.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CONFIG_HOME", "LESSONDESK_WORK", "LC_ALL", "LC_NUMERIC"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), home());
    env.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    env.insert(QStringLiteral("LESSONDESK_PROGRAMS"), m_dir.filePath(QStringLiteral("programs")));
    env.insert(QStringLiteral("LESSONDESK_DATA"), m_dir.filePath(QStringLiteral("share")));
    return env;
}

Layout FakeSuite::layout() const
{
    return Layout::find(m_dir.filePath(QStringLiteral("bin")), environment());
}

QByteArray FakeSuite::read(const QString& file)
{
    QFile f(file);
    // A missing or unreadable file gives an empty array, so a comparison fails instead of
    // throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void FakeSuite::write(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    // If the open fails, nothing is written and nothing is reported.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

bool FakeSuite::waitForFile(const QString& file, int ms)
{
    // Polls every 20 ms until the file exists or the deadline passes; the default 10000 ms allows
    // about 500 checks. processEvents keeps the test thread's queued events flowing while it
    // waits.
    QDeadlineTimer deadline(ms);
    while (!QFileInfo::exists(file)) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return true;
}
