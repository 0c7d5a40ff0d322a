/*
 * Implements lessondesk-sql. runSqlCommand reads the options and the database name, sets the
 * format settings, opens a QuerySession and runs each statement split from the arguments or
 * standard input. A statement that returns rows goes to a ListingPrinter, which fetches RowBatch
 * pieces from the session and writes them as CSV or as an aligned table into the one shared
 * Output. Output writes its buffer to the file in chunks and keeps the first write error. The
 * first failing statement stops the run, and a write error also gives exit status 1.
 */
#include "SqlCommand.h"

#include "Exceptions.h"
#include "FormatSettings.h"
#include "QuerySession.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

using namespace querysession;

namespace {

const char* const kUsage =
    "Usage: lessondesk-sql [--csv] [--keep-locale] DATABASE [STATEMENT...]\n"
    "Runs statements in the course's SQL dialect on DATABASE (an SQLite file, or an Access\n"
    ".mdb or .accdb file, which is converted in place as a program converts it) and prints\n"
    "each listing as an aligned table, or with --csv as CSV. A statement that changes data\n"
    "prints \"N row(s) changed\". Without STATEMENT, the statements are read from standard\n"
    "input; several are separated by ';'.\n"
    "\n"
    "  --csv          CSV: a first line of column names, then the values as the Query Lab\n"
    "                 shows them (a null is an empty field, an empty text \"\"); the\n"
    "                 \"row(s) changed\" lines go to standard error\n"
    "  --keep-locale  dates and numbers in your own regional settings instead of the\n"
    "                 course's (South African dates, a decimal point)\n"
    "  --help         this text\n"
    "\n"
    "Exit status: 0 when every statement ran, 1 at the first that failed (its message on\n"
    "standard error; the rest are not run), 2 for wrong arguments.\n";

// Output gathered in one buffer and written in large pieces: a listing of a million rows
// is a few hundred writes, not millions.
class Output {
public:
    // maybeFlush is called only after a whole row, so the buffer can pass kChunk by one row; the
    // extra 4096 bytes hold such a row without the buffer growing.
    explicit Output(std::FILE* file) : m_file(file) { m_buffer.reserve(kChunk + 4096); }
    // Whatever is still buffered is written when the Output goes out of scope, as on an early
    // return from runSqlCommand.
    ~Output() { flush(); }
    // Printers append UTF-8 straight into this string and must call maybeFlush themselves.
    std::string& buffer() { return m_buffer; }
    void write(const QString& text) { m_buffer += text.toStdString(); }
    void maybeFlush()
    {
        if (m_buffer.size() >= kChunk)
            flush();
    }
    void flush()
    {
        // A short write counts as a failure. The buffer is cleared either way, so bytes that
        // failed are dropped, not retried.
        if (!m_buffer.empty() && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
            noteFailure();
        m_buffer.clear();
        // fflush is checked too, since the C library may report a write error only when it
        // flushes.
        if (std::fflush(m_file) != 0)
            noteFailure();
    }
    // Why the output could not be written (a full disk); empty when it could.
    const QString& failure() const { return m_failure; }

private:
    void noteFailure()
    {
        // Only the first error is kept, read from errno right after the failing call.
        if (m_failure.isEmpty())
            m_failure = QString::fromLocal8Bit(std::strerror(errno));
    }

    // 65536 bytes.
    static constexpr size_t kChunk = 1 << 16;
    std::FILE* m_file;
    std::string m_buffer;
    QString m_failure;
};

// A CSV field: quoted when it holds a comma, a quote or a line break, or is an empty text
// (so that it stays apart from a null, which is an empty field).
void appendCsvField(std::string& out, const std::string& value, bool emptyText)
{
    // Fast path for a value with nothing to quote. "a,b" becomes "\"a,b\"", and say "x" becomes
    // "\"say \"\"x\"\"\"". An empty value gives "\"\"" when emptyText is set and an empty field
    // otherwise.
    if (value.find_first_of(",\"\r\n") == std::string::npos) {
        if (value.empty() && emptyText)
            out += "\"\"";
        else
            out += value;
        return;
    }
    out += '"';
    for (const char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendCsvCell(std::string& out, const RowBatch& rows, int r, int c)
{
    // A null writes nothing, which leaves an empty field between the commas.
    if (rows.isNull(r, c))
        return;
    const size_t start = out.size();
    // The text is appended in place first; only a value that needs quoting is copied out, cut back
    // and written again.
    rows.appendText(r, c, out);
    // Most values need no quotes: they are written in place and only looked at.
    const size_t length = out.size() - start;
    const char* text = out.data() + start;
    // An empty text is not plain, so it reaches appendCsvField and becomes "\"\"", unlike a null.
    bool plain = length > 0;
    for (size_t i = 0; plain && i < length; ++i)
        plain = text[i] != ',' && text[i] != '"' && text[i] != '\n' && text[i] != '\r';
    if (plain)
        return;
    const std::string value(text, length);
    out.resize(start);
    appendCsvField(out, value, true);
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

// Characters a terminal shows for a UTF-8 text (one per code point).
int widthOf(const std::string& text)
{
    int width = 0;
    for (const char c : text)
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

// A cell of the aligned table: its text on one line.
std::string tableCell(const RowBatch& rows, int r, int c)
{
    if (rows.isNull(r, c))
        return "NULL";
    std::string text;
    rows.appendText(r, c, text);
    // Tabs and line breaks become spaces so that each row stays on one line of the table.
    for (char& ch : text)
        if (ch == '\n' || ch == '\r' || ch == '\t')
            ch = ' ';
    return text;
}

// Prints the listing that the session has open after a run returned rows; one printer is made for
// each such statement.
class ListingPrinter {
public:
    ListingPrinter(QuerySession& session, Output& out, bool csv) : m_session(session), m_out(out), m_csv(csv) {}

    // Prints the open listing to its end; false with the message when fetching failed.
    bool print(QString* error)
    {
        return m_csv ? printCsv(error) : printTable(error);
    }

private:
    bool fail(const FetchResult& part, QString* error)
    {
        *error = part.message;
        return false;
    }

    // Rows that cannot be written end the listing.
    bool outputFailed(QString* error)
    {
        if (m_out.failure().isEmpty())
            return false;
        // The session is finished before the error is reported.
        m_session.finish();
        *error = QStringLiteral("The output cannot be written: %1").arg(m_out.failure());
        return true;
    }

    bool printCsv(QString* error)
    {
        std::string& out = m_out.buffer();
        const ResultColumns& columns = m_session.columns();
        for (size_t c = 0; c < columns.size(); ++c) {
            if (c)
                out += ',';
            appendCsvField(out, utf8(columns[c].name), true);
        }
        out += '\n';
        RowBatch reuse;
        for (;;) {
            // Batches of up to 4096 rows; the previous batch is handed back to fetch.
            FetchResult part = m_session.fetch(4096, std::move(reuse));
            const RowBatch& rows = part.rows;
            const int width = rows.columnCount();
            // The rows of a batch are printed before its ok flag is checked, so the rows fetched
            // before a failure still appear.
            for (int r = 0; r < rows.rowCount(); ++r) {
                for (int c = 0; c < width; ++c) {
                    if (c)
                        out += ',';
                    appendCsvCell(out, rows, r, c);
                }
                out += '\n';
                m_out.maybeFlush();
            }
            if (!part.ok)
                return fail(part, error);
            // At the end it returns without checking the output; runSqlCommand flushes and checks
            // for a write error after the last statement.
            if (part.atEnd)
                return true;
            if (outputFailed(error))
                return false;
            reuse = std::move(part.rows);
        }
    }

    // The widths come from the names and the first thousand rows; a longer value further
    // down overflows its column rather than hold the whole listing in memory.
    bool printTable(QString* error)
    {
        std::vector<RowBatch> head;
        qint64 headRows = 0;
        FetchResult last;
        // Fetches in pieces of 1000 rows until at least 1000 rows are held or the listing ends.
        // These head rows alone decide the column widths.
        while (headRows < 1000) {
            last = m_session.fetch(1000);
            headRows += last.rows.rowCount();
            head.push_back(std::move(last.rows));
            if (last.atEnd)
                break;
        }
        const ResultColumns& columns = m_session.columns();
        std::vector<int> widths;
        std::vector<bool> right;
        for (const ResultColumn& column : columns) {
            // Each width starts at the width of its column name, so a column whose values are all
            // shorter still fits its heading.
            widths.push_back(widthOf(utf8(column.name)));
            right.push_back(column.rightAligned());
        }
        for (const RowBatch& rows : head)
            for (int r = 0; r < rows.rowCount(); ++r)
                for (int c = 0; c < rows.columnCount(); ++c)
                    widths[size_t(c)] = std::max(widths[size_t(c)], widthOf(tableCell(rows, r, c)));

        std::vector<std::string> names;
        for (const ResultColumn& column : columns)
            names.push_back(utf8(column.name));
        writeLine(names, widths, right);
        std::string& out = m_out.buffer();
        // The dashes match the " | " between cells; widths 2 and 5 give "---+------".
        for (size_t c = 0; c < widths.size(); ++c) {
            if (c)
                out += "-+-";
            out.append(size_t(widths[c]), '-');
        }
        out += '\n';

        qint64 count = 0;
        auto printRows = [&](const RowBatch& rows) {
            std::vector<std::string> cells(size_t(rows.columnCount()));
            for (int r = 0; r < rows.rowCount(); ++r) {
                for (int c = 0; c < rows.columnCount(); ++c)
                    cells[size_t(c)] = tableCell(rows, r, c);
                writeLine(cells, widths, right);
                m_out.maybeFlush();
            }
            count += rows.rowCount();
        };
        for (const RowBatch& rows : head)
            printRows(rows);
        head.clear();
        // After the head rows, the rest comes in batches of 4096, with the output checked before
        // each fetch.
        while (last.ok && !last.atEnd) {
            if (outputFailed(error))
                return false;
            last = m_session.fetch(4096);
            printRows(last.rows);
        }
        // After a failed fetch, the rows already printed stay, and no row count is written.
        if (!last.ok)
            return fail(last, error);
        m_out.write(QStringLiteral("(%1 row(s))\n").arg(count));
        return true;
    }

    void writeLine(const std::vector<std::string>& cells, const std::vector<int>& widths, const std::vector<bool>& right)
    {
        std::string& out = m_out.buffer();
        const size_t before = out.size();
        for (size_t c = 0; c < cells.size(); ++c) {
            if (c)
                out += " | ";
            // The padding is never negative, so a cell wider than its column pushes the rest of
            // its line to the right. With width 5, "42" right-aligned becomes "   42".
            const size_t pad = size_t(std::max(0, widths[c] - widthOf(cells[c])));
            if (right[c])
                out.append(pad, ' ');
            out += cells[c];
            if (!right[c])
                out.append(pad, ' ');
        }
        // No blanks at the end of a line.
        while (out.size() > before && out.back() == ' ')
            out.pop_back();
        out += '\n';
    }

    QuerySession& m_session;
    Output& m_out;
    bool m_csv;
};

// One body of text that statements are split from. Its where field names it in the line-and-column
// part of an error.
struct Source {
    QString text;    // the argument or the input the statements come from
    QString where;   // "standard input"; empty for an argument
};

QByteArray readAll(std::FILE* in)
{
    QByteArray bytes;
    char chunk[1 << 16];
    size_t n;
    // Reads until fread returns 0, at end of input or on a read error, which are not told apart.
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0)
        bytes.append(chunk, qsizetype(n));
    return bytes;
}

} // namespace

int runSqlCommand(const QStringList& arguments, std::FILE* in, std::FILE* out, std::FILE* err)
{
    bool csv = false;
    bool keepLocale = false;
    bool options = true;
    QString database;
    QStringList statements;
    for (const QString& argument : arguments) {
        // "--" ends the options, so a database whose name starts with '-' can be named after it.
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options && (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
            std::fputs(kUsage, out);
            return 0;
        } else if (options && argument == QLatin1String("--csv")) {
            csv = true;
        } else if (options && argument == QLatin1String("--keep-locale")) {
            keepLocale = true;
        } else if (options && argument.startsWith(u'-') && argument.size() > 1 && database.isEmpty()) {
            std::fprintf(err, "lessondesk-sql: unknown option '%s'\n%s", argument.toLocal8Bit().constData(), kUsage);
            return 2;
        } else if (database.isEmpty()) {
            database = argument;
        } else {
            statements << argument;
        }
    }
    if (database.isEmpty()) {
        std::fprintf(err, "lessondesk-sql: no database named\n%s", kUsage);
        return 2;
    }
    // The settings are chosen before the session opens, so every listing uses them.
    setFormatSettings(keepLocale ? FormatSettings::fromSystem() : FormatSettings::course());

    std::vector<Source> sources;
    // Each statement argument is a source of its own, so line and column in an error count within
    // that argument.
    for (int i = 0; i < statements.size(); ++i)
        sources.push_back({statements[i], QString()});
    // Standard input is read only when no statement was given on the command line.
    if (statements.isEmpty()) {
        QByteArray input = readAll(in);
        // A script saved by an editor that marks UTF-8 at its start.
        if (input.startsWith("\xEF\xBB\xBF"))
            input.remove(0, 3);
        sources.push_back({QString::fromUtf8(input), QStringLiteral("standard input")});
    }

    QuerySession session;
    // A teacher's script runs the same statements again and again: no backup folder each
    // time, and no history. Changes are written at once, as in the programs.
    session.setBackupBeforeChange(false);
    try {
        session.open(database);
    } catch (const Exception& e) {
        std::fprintf(err, "lessondesk-sql: %s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    // A program reports a conversion on standard error; so does the command.
    for (const QString& line : session.conversionReport())
        std::fprintf(err, "%s\n", line.toLocal8Bit().constData());

    Output output(out);
    // number counts statements across all sources; it names the failing one, and zero at the end
    // means nothing was given.
    int number = 0;
    // first puts a blank line between outputs but never before the first.
    bool first = true;
    for (const Source& source : sources) {
        for (const StatementSpan& span : splitStatements(source.text)) {
            ++number;
            RunResult result = session.run(span.text);
            QString failure;
            int offset = result.errorOffset;
            if (result.ok && result.returnsRows) {
                if (!first)
                    output.buffer() += '\n';
                first = false;
                ListingPrinter printer(session, output, csv);
                if (!printer.print(&failure))
                    offset = errorOffset(span.text, failure);
            } else if (result.ok) {
                const QString line = result.message + u'\n';
                if (csv) {
                    // Standard output is flushed before the message goes to standard error, so
                    // both keep the statements' order when they share a terminal.
                    output.flush();
                    std::fputs(line.toLocal8Bit().constData(), err);
                } else {
                    if (!first)
                        output.buffer() += '\n';
                    first = false;
                    output.write(line);
                }
            } else {
                failure = result.message;
            }
            if (failure.isEmpty())
                continue;
            // The output of earlier statements is written before the error message.
            output.flush();
            QString where;
            if (offset >= 0) {
                const TextPlace place = placeOf(source.text, span.start + offset);
                where = QStringLiteral(" (%1line %2, column %3)")
                            .arg(source.where.isEmpty() ? QString() : source.where + QStringLiteral(", "))
                            .arg(place.line)
                            .arg(place.column);
            }
            std::fprintf(err, "lessondesk-sql: statement %d failed: %s\nlessondesk-sql: %s%s\n", number,
                         span.text.toLocal8Bit().constData(), failure.toLocal8Bit().constData(),
                         where.toLocal8Bit().constData());
            // The statements after a failing one are not run.
            return 1;
        }
    }
    output.flush();
    // Rows that never reached the file are no success: a script must not take a CSV file
    // cut short by a full disk for the whole listing.
    if (!output.failure().isEmpty()) {
        std::fprintf(err, "lessondesk-sql: the output cannot be written: %s\n", output.failure().toLocal8Bit().constData());
        return 1;
    }
    // Empty input, or input holding no statement, counts as wrong arguments.
    if (number == 0) {
        std::fputs("lessondesk-sql: no statement given\n", err);
        return 2;
    }
    return 0;
}
