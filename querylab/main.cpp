/*
 * Starts the Query Lab application. It checks for a display, then sets the application's name,
 * icon and number formats. It creates the window with a fresh session and the work root, and
 * applies the optional database and statement from the command line before entering the event
 * loop.
 */
#include "CourseDatabases.h"
#include "DialogHost.h"
#include "Display.h"
#include "Display.h"
#include "FormatSettings.h"
#include "QuerySession.h"
#include "QueryLabWindow.h"
#include "SqlEditor.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    // Returns 1 before any QApplication is built when no display can be used.
    if (!displayAvailable(argc, argv))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Query Lab"));
    QApplication::setDesktopFileName(QStringLiteral("org.lessondesk.Querylab"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.lessondesk.Querylab")));
    setApplicationTitle(QStringLiteral("Query Lab"));
    setFormatSettings(FormatSettings::fromSystem());
    QueryLabWindow window(std::make_unique<querysession::QuerySession>(), workRootFolder());
    window.show();
    // querylab [DATABASE [STATEMENT]]: a database to open and a statement to start from.
    const QStringList arguments = QApplication::arguments();
    // The database is opened after the window is shown.
    if (arguments.size() > 1)
        window.openDatabase(arguments.at(1));
    // The statement replaces the editor's text and is not run.
    if (arguments.size() > 2)
        window.edtSql->setText(arguments.at(2));
    return QApplication::exec();
}
