#pragma once

#include <QProcessEnvironment>
#include <QString>

struct ProgramInfo;

// Where the suite keeps its pieces and where each program works. Installed, everything is
// found beside the lessondesk command: the programs in ../libexec/lessondesk, the sample
// files and pictures in ../share/lessondesk. A checkout points the three folders elsewhere
// through LESSONDESK_PROGRAMS, LESSONDESK_DATA and LESSONDESK_WORK (scripts/run does).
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

    QString programsDir;
    QString dataDir;
    QString workRoot;
};

// The user's documents folder as xdg-user-dir DOCUMENTS names it: XDG_DOCUMENTS_DIR from
// user-dirs.dirs, else the home folder.
QString documentsFolder(const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
