/*
 * Entry point of the lessondesk command: parses the arguments and finds the Layout. Then it prints
 * the help or the list, replaces itself with one program, or opens the launcher window.
 */
#include "Catalog.h"
#include "CommandLine.h"
#include "DialogHost.h"
#include "Display.h"
#include "LauncherWindow.h"
#include "Layout.h"
#include "Starter.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

#include <cstdio>

namespace {

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

int openLauncher(int argc, char** argv, const Layout& layout, bool keepLocale)
{
    // The QApplication is made only here, so the help, the list and a direct start never need one.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lesson Desk"));
    QApplication::setDesktopFileName(QStringLiteral("org.lessondesk.LessonDesk"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.lessondesk.LessonDesk")));
    setApplicationTitle(QStringLiteral("Lesson Desk"));
    LauncherWindow window(layout, keepLocale);
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const Command command = parseCommandLine(arguments);
    const QString self = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();
    // The executable's real folder, through any link; when it cannot be resolved, canonicalPath is
    // empty and the folder from argv[0] is used.
    const QString applicationDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const Layout layout = Layout::find(applicationDir.isEmpty() ? self : applicationDir);

    switch (command.kind) {
    case Command::Kind::Help:
        print(stdout, usageText() + QStringLiteral("\nPrograms:\n") + programListText());
        return 0;
    case Command::Kind::List:
        print(stdout, programListText());
        return 0;
    case Command::Kind::Wrong:
        print(stderr, QStringLiteral("lessondesk: %1.\n\n%2\nPrograms:\n%3").arg(command.error, usageText(), programListText()));
        // Wrong arguments end with exit status 2, as the tests require.
        return exitWrongArguments;
    case Command::Kind::Start: {
        // Said here, before the working folder is made, rather than by the program after it.
        if (!displayAvailable(argc, argv))
            return 1;
        StartPlan plan;
        QString error;
        // execProgram returns only on failure, so reaching the print means one of the two steps
        // failed and error holds why; the exit status is 1 either way.
        if (planStart(layout, *Catalog::findProgramOrTool(command.program), command.keepLocale, &plan, &error))
            error = execProgram(plan);
        print(stderr, QStringLiteral("lessondesk: %1\n").arg(error));
        return 1;
    }
    case Command::Kind::Launcher:
        if (!displayAvailable(argc, argv))
            return 1;
        break;
    }
    // Only the Launcher case reaches here; every other case returns.
    return openLauncher(argc, argv, layout, command.keepLocale);
}
