#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One program of the suite as the launcher and the lessondesk command present it.
struct ProgramInfo {
    QString name;       // "gridcheck": what the user types
    QString kind;       // "Sudoku checker"
    QString summary;    // one line on what it demonstrates
    QStringList topics;

    // The executable keeps the program's name with a capital, as its title comes from it.
    QString executableName() const;
    // The desktop entry and icon of the program: "org.lessondesk.Gridcheck".
    QString desktopId() const;
    bool matches(const QString& filterText) const;
};

// The eighteen programs, in the order of the course, read from the list built into the
// launcher (programs.txt, which also makes the desktop entries).
class Catalog {
public:
    static const QList<ProgramInfo>& programs();
    // The program of that name, ignoring case; null when there is none.
    static const ProgramInfo* find(const QString& name);
    // The Query Lab: a tool beside the programs, started as they are but not one of them.
    static const ProgramInfo& queryLab();
    // A program or the tool of that name, ignoring case; null when there is none.
    static const ProgramInfo* findProgramOrTool(const QString& name);
    // Parses the list: one program a line, fields separated by "|", "#" starts a comment.
    static QList<ProgramInfo> parse(const QString& text);
};
