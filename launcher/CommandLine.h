#pragma once

#include <QString>
#include <QStringList>

// What the lessondesk command was asked to do.
struct Command {
    enum class Kind { Launcher, List, Help, Start, Wrong };
    Kind kind = Kind::Launcher;
    QString program;     // for Start
    bool keepLocale = false;
    QString error;       // for Wrong
};

// The arguments after the command's own name:
//   (none)            the launcher
//   PROGRAM           start that program
//   --list            the programs and what each demonstrates
//   --keep-locale     with either of the first two: the user's regional settings
Command parseCommandLine(const QStringList& arguments);

QString usageText();
// One line a program: its name and what it demonstrates.
QString programListText();

// Exit codes: 0 done, 1 could not start, 2 wrong arguments.
inline constexpr int exitWrongArguments = 2;
