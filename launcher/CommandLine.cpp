/*
 * Turns the command's arguments into a Command and makes the texts for --help and --list.
 * parseCommandLine first reads every argument, collecting names and setting flags. It then
 * decides: --list or --help wins over any names, no name means the launcher, and a single name
 * must resolve through Catalog::findProgramOrTool.
 */
#include "CommandLine.h"

#include "Catalog.h"

Command parseCommandLine(const QStringList& arguments)
{
    Command command;
    QStringList names;
    // The last of --list and --help wins, so "--help --list" gives List; --keep-locale may stand
    // anywhere.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--keep-locale"))
            command.keepLocale = true;
        else if (argument == QLatin1String("--list"))
            command.kind = Command::Kind::List;
        else if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            command.kind = Command::Kind::Help;
        else if (argument.startsWith(QLatin1Char('-')))
            return {Command::Kind::Wrong, {}, false, QStringLiteral("Unknown option %1").arg(argument)};
        else
            names.append(argument);
    }
    // With --list or --help, program names are ignored, even ones that do not exist.
    if (command.kind != Command::Kind::Launcher)
        return command;
    if (names.size() > 1)
        return {Command::Kind::Wrong, {}, false, QStringLiteral("Give one program, not %1").arg(names.join(QLatin1Char(' ')))};
    if (names.isEmpty())
        return command;
    const ProgramInfo* program = Catalog::findProgramOrTool(names.first());
    if (!program)
        return {Command::Kind::Wrong, {}, false, QStringLiteral("There is no program named \"%1\"").arg(names.first())};
    command.kind = Command::Kind::Start;
    // The catalog's spelling is stored, so "GridCheck" on the command line becomes "gridcheck".
    command.program = program->name;
    return command;
}

QString usageText()
{
    return QStringLiteral(
        "Usage: lessondesk [--keep-locale] [PROGRAM]\n"
        "       lessondesk --list\n"
        "       lessondesk querylab    the Query Lab: your own SQL on the course's databases\n"
        "Without a program, opens the Lesson Desk launcher. A program starts in its working\n"
        "folder, with its sample files, in the course's regional settings (South African\n"
        "dates, a decimal point); --keep-locale keeps yours.\n");
}

QString programListText()
{
    QString text;
    for (const ProgramInfo& program : Catalog::programs())
        text += QStringLiteral("%1  %2\n").arg(program.name.leftJustified(12), program.summary);
    return text;
}
