/*
 * Carries a conversion's outcome as text lines on one descriptor. The converting side writes "P
 * done all" lines as tables finish through reportProgress(), then one last line set from
 * reportConversion(): "F", "T" and "N" lines for a report, "E" for an error, or "M" when memory
 * ran out. The waiting side runs passProgress() on the bytes as they arrive and readAnswer() on
 * all of them at the end.
 */
#include "ReaderReport.h"

#include "ConversionProgress.h"
#include "Exceptions.h"

#include <QByteArrayList>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace accessdb {

namespace {

QByteArray field(const QString& text)
{
    // Percent-encoding leaves no space or newline in a field, so splitting on them never cuts one
    // apart.
    return text.toUtf8().toPercentEncoding();
}

QString unfield(const QByteArray& bytes)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

QByteArray encode(const ConversionReport& report)
{
    // One "F format" line, then "T name read written" per table and "N note" per note.
    QByteArray out = "F " + field(report.format) + '\n';
    for (const TableReport& table : report.tables)
        out += "T " + field(table.name) + ' ' + QByteArray::number(table.rowsRead) + ' '
               + QByteArray::number(table.rowsWritten) + '\n';
    for (const QString& note : report.notes)
        out += "N " + field(note) + '\n';
    return out;
}

void writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // A failed write drops the rest of the bytes, and the reader then finds the answer
        // incomplete.
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0)
            done += n;
    }
}

} // namespace

void reportProgress(int resultFd, int tablesDone, int tablesAll)
{
    writeAll(resultFd, "P " + QByteArray::number(tablesDone) + ' ' + QByteArray::number(tablesAll) + '\n');
}

int reportConversion(int resultFd, const std::function<ConversionReport()>& work)
{
    QByteArray out;
    int status = 0;
    // An exception thrown by `work` becomes an "M" or "E" line with status 1 instead of ending the
    // process.
    try {
        out = encode(work());
    } catch (const std::bad_alloc&) {
        out = "M\n";
        status = 1;
    } catch (const Exception& e) {
        out = "E " + field(e.message()) + '\n';
        status = 1;
    } catch (const std::exception& e) {
        out = "E " + field(QString::fromLocal8Bit(e.what())) + '\n';
        status = 1;
    }
    writeAll(resultFd, out);
    // The library's own words must reach their pipe before the caller's _exit(), which does not
    // flush stdio.
    std::fflush(stdout);
    std::fflush(stderr);
    return status;
}

ReaderAnswer readAnswer(const QByteArray& lines, const QString& source)
{
    ReaderAnswer answer;
    ConversionReport& report = answer.report;
    report.source = source;
    // Lines of any other shape, "P" lines among them, are passed over; a later "F" or "E" line
    // replaces an earlier one.
    for (const QByteArray& line : lines.split('\n')) {
        const QByteArrayList parts = line.split(' ');
        if (parts.size() == 2 && parts[0] == "F")
            report.format = unfield(parts[1]);
        else if (parts.size() == 4 && parts[0] == "T")
            report.tables.push_back({unfield(parts[1]), parts[2].toLongLong(), parts[3].toLongLong()});
        else if (parts.size() == 2 && parts[0] == "N")
            report.notes << unfield(parts[1]);
        else if (parts.size() == 2 && parts[0] == "E")
            answer.error = unfield(parts[1]);
        else if (parts[0] == "M")
            answer.outOfMemory = true;
    }
    return answer;
}

// `parsed` carries over between calls, so each complete line is read once and a line still without
// its newline waits for the next call: with "P 1 5\nP 2" the first call reads "P 1 5" and leaves
// `parsed` at 6.
void passProgress(const QByteArray& lines, qsizetype& parsed, ConversionProgress* progress)
{
    for (qsizetype end; (end = lines.indexOf('\n', parsed)) >= 0; parsed = end + 1) {
        const QByteArrayList parts = lines.mid(parsed, end - parsed).split(' ');
        if (progress && parts.size() == 3 && parts[0] == "P")
            progress->setTables(parts[1].toInt(), parts[2].toInt());
    }
}

} // namespace accessdb
