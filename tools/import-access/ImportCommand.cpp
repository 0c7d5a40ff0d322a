/*
 * Checks the command-line arguments, then converts an Access file either in place or into a new
 * file and prints the per-table report. Each step that can fail returns at once with its exit
 * status. Help and a report that was not needed return 0, wrong arguments return 2, and a missing
 * or non-Access file, or any Exception during the conversion, returns 1.
 */
#include "ImportCommand.h"

#include "AccessConverter.h"
#include "AccessOpen.h"
#include "Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char usage[] =
    "Usage: lessondesk-import-access FILE [OUT]\n"
    "Converts the Access database FILE (.mdb or .accdb) into the database form the Lesson Desk\n"
    "programs work on, and prints the rows read and written per table.\n"
    "Without OUT the file is converted in place, as a program does when it opens it: the\n"
    "original is kept beside it as NAME.access.EXT. With OUT the result is a new file OUT and\n"
    "FILE is left alone; an existing OUT is not replaced.\n"
    "Exit status: 0 converted, 1 the file could not be converted, 2 wrong arguments.\n";

} // namespace

int runImportCommand(const QStringList& arguments, QTextStream& out, QTextStream& err,
                     accessdb::ConversionWatcher* progress)
{
    // Help is recognised only as the sole argument; next to a second argument, "--help" is taken
    // as a file name.
    if (arguments.size() == 1 && (arguments[0] == QLatin1String("--help") || arguments[0] == QLatin1String("-h"))) {
        out << usage;
        return 0;
    }
    // Zero arguments or more than two are a usage error; the usage text goes to err, not out.
    if (arguments.isEmpty() || arguments.size() > 2) {
        err << usage;
        return 2;
    }
    const QString source = arguments[0];
    const QString shown = QDir::toNativeSeparators(source);
    if (!QFileInfo(source).isFile()) {
        err << QStringLiteral("lessondesk-import-access: '%1' cannot be found\n").arg(shown);
        return 1;
    }
    if (!accessdb::isAccessFile(source)) {
        err << QStringLiteral("lessondesk-import-access: '%1' is not an Access database file "
                              "(its header names neither Jet nor ACE)\n").arg(shown);
        return 1;
    }
    try {
        const std::optional<accessdb::ConversionReport> report =
            arguments.size() == 2 ? accessdb::convertIntoNewFile(source, arguments[1], progress)
                                  : accessdb::convertInPlace(source, progress);
        // No report means another program finished the conversion first; this still counts as
        // success.
        if (!report) {
            out << QStringLiteral("'%1' was converted meanwhile by another program; nothing more was done\n").arg(shown);
            return 0;
        }
        for (const QString& line : accessdb::describe(*report))
            out << line << '\n';
        // Only a conversion into a new file names the output; the in-place report comes from
        // describe alone.
        if (arguments.size() == 2)
            out << QStringLiteral("  written to '%1'\n").arg(QDir::toNativeSeparators(arguments[1]));
        return 0;
    } catch (const Exception& e) {
        err << "lessondesk-import-access: " << e.message() << '\n';
        return 1;
    }
}
