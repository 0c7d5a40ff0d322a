#include "ImportCommand.h"
#include "TerminalProgress.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    // On a terminal, a long conversion shows a line that says how it goes.
    TerminalProgress progress(err);
    return runImportCommand(arguments, out, err, ::isatty(STDERR_FILENO) ? &progress : nullptr);
}
