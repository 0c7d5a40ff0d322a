#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Whether a window can be shown at all. Without a display Qt aborts with a message that
// blames its own installation; the programs and the launcher ask first and say in one line
// what is missing. A platform chosen on purpose (QT_QPA_PLATFORM, or -platform on the command
// line) is honoured: offscreen, minimal, vnc and the like need no display.

// The line to print when no window can be shown; empty when one can. arguments are the
// command's own, after its name.
QString missingDisplay(const QStringList& arguments,
                       const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// Before Qt starts: prints the line to standard error and returns false when no window can
// be shown.
bool displayAvailable(int argc, char** argv);
