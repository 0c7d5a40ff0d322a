#pragma once

#include <QProcessEnvironment>
#include <QString>

struct ProgramInfo;

// Where the suite keeps its pieces and where each program works. Installed, everything is
// found beside the lessondesk command: the programs in ../libexec/lessondesk, the sample
// files and pictures in ../share/lessondesk. A checkout points the three folders elsewhere
// through LESSONDESK_PROGRAMS, LESSONDESK_DATA and LESSONDESK_WORK (scripts/run does).
//
// The working folders of all programs lie in one "Lesson Desk" folder, and once a user has
// one it never moves behind their back: its place is remembered in the user's configuration
// folder, and when that place is gone the folder is looked for where it could have been
// made (the documents folder, the home folder) before a new one is made. This is the one
// place that rule lives; the launcher, the lessondesk command and scripts/run all go
// through it.
class Layout {
public:
    static Layout find(const QString& applicationDir,
                       const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

    // The program's executable: in the programs folder, or in a folder of its own name there
    // (as the build leaves it).
    QString executable(const ProgramInfo& program) const;
    QString samplesFolder(const ProgramInfo& program) const;
    QString picture(const ProgramInfo& program) const;
    QString workingFolder(const ProgramInfo& program) const;

    // Notes workRoot as the user's once a working folder has been made or used in it, so
    // later starts keep to it whatever becomes of the documents folder. Nothing is noted
    // when the environment chose the folder.
    void rememberWorkRoot() const;

    QString programsDir;
    QString dataDir;
    QString workRoot;
    // The file that remembers workRoot; empty when LESSONDESK_WORK chose it.
    QString workRootMemory;
};

// The user's documents folder as xdg-user-dir DOCUMENTS names it: XDG_DOCUMENTS_DIR from
// user-dirs.dirs, else the home folder.
QString documentsFolder(const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// The user's configuration folder: XDG_CONFIG_HOME, else ~/.config.
QString configFolder(const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
