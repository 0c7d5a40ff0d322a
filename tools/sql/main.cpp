#include "SqlCommand.h"

#include <QCoreApplication>

#include <cstdio>

// No window: the command runs without a display.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    return runSqlCommand(arguments, stdin, stdout, stderr);
}
