#include "AccessConversion.h"

#include "AccessReader.h"
#include "AccessSchema.h"
#include "Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <new>

namespace accessdb {

namespace {

// The SQLite database being written; closed, and so left for the caller to remove, on failure.
// Its failures name the Access file being converted, not the scratch file: a key or a unique
// index that two rows break can only come from damage, since the Access file kept them too.
class Target {
public:
    Target(const QString& path, const QString& source) : m_path(path), m_source(source)
    {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK)
            fail(QStringLiteral("it cannot be created"));
        // The file is a scratch copy until it is complete, so it needs no journal.
        run("PRAGMA journal_mode = OFF");
        run("PRAGMA synchronous = OFF");
        run("BEGIN");
    }
    ~Target()
    {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }

    void run(const QString& sql, const QString& context = {})
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = QString::fromUtf8(error);
            sqlite3_free(error);
            if ((sqlite3_errcode(m_db) & 0xff) == SQLITE_CONSTRAINT)
                damaged(QStringLiteral("%1: two rows hold the same value of a unique index (%2)").arg(context, message));
            fail(context.isEmpty() ? message : context + QStringLiteral(": ") + message);
        }
    }

    void prepareInsert(const QString& sql, const QString& table)
    {
        sqlite3_finalize(m_insert);
        m_insert = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_insert, nullptr) != SQLITE_OK)
            fail(QStringLiteral("table '%1': %2").arg(table, errorMessage()));
    }

    void insert(const std::vector<QVariant>& values, const std::vector<int>& columns, const QString& table)
    {
        for (size_t i = 0; i < columns.size(); ++i)
            bind(int(i) + 1, values[columns[i]]);
        if (sqlite3_step(m_insert) != SQLITE_DONE) {
            const QString message = errorMessage();
            const int code = sqlite3_reset(m_insert) & 0xff;
            if (code == SQLITE_CONSTRAINT)
                damaged(QStringLiteral("table '%1': two rows hold the same key (%2)").arg(table, message));
            fail(QStringLiteral("table '%1': %2").arg(table, message));
        }
        sqlite3_reset(m_insert);
    }

    void commit()
    {
        sqlite3_finalize(m_insert);
        m_insert = nullptr;
        run("COMMIT");
        if (sqlite3_close(m_db) != SQLITE_OK)
            fail(errorMessage());
        m_db = nullptr;
    }

private:
    void bind(int index, const QVariant& value)
    {
        switch (value.typeId()) {
        case QMetaType::LongLong:
            sqlite3_bind_int64(m_insert, index, value.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(m_insert, index, value.toDouble());
            break;
        case QMetaType::QString: {
            const QByteArray utf8 = value.toString().toUtf8();
            sqlite3_bind_text(m_insert, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            sqlite3_bind_blob(m_insert, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            sqlite3_bind_null(m_insert, index);
        }
    }

    QString errorMessage() const
    {
        return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
    }

    // Where space or rights lack, the folder is named, not the scratch file's hidden name;
    // another refusal is told as it is.
    [[noreturn]] void fail(const QString& what) const
    {
        const QString source = QDir::toNativeSeparators(m_source);
        switch (m_db ? sqlite3_errcode(m_db) & 0xff : SQLITE_CANTOPEN) {
        case SQLITE_NOMEM:
            throw std::bad_alloc();   // the reader's memory limit, reported as such
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_NOLFS:
            throw EOleException(QStringLiteral("Cannot convert the Access file '%1': the converted database cannot "
                                               "be written in '%2': %3.")
                                    .arg(source, QDir::toNativeSeparators(QFileInfo(m_path).absolutePath()), what));
        default:
            throw EOleException(QStringLiteral("Cannot convert the Access file '%1': %2.").arg(source, what));
        }
    }

    [[noreturn]] void damaged(const QString& what) const
    {
        throw EOleException(QStringLiteral("Cannot read the Access file '%1', %2; the file is damaged.")
                                .arg(QDir::toNativeSeparators(m_source), what));
    }

    QString m_path;
    QString m_source;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
};

QString rowCountMismatch(qint64 found, qint64 counted)
{
    if (found < counted)
        return QStringLiteral("only %1 of its %2 rows can be read").arg(found).arg(counted);
    return QStringLiteral("its header counts %1 rows, but %2 were found").arg(counted).arg(found);
}

// Copies one table. A required column that some rows leave empty is a rule the rows came
// before; the table is then made again without the rule and its rows read again.
TableReport copyTable(AccessReader& reader, int index, Target& target, QStringList& notes)
{
    std::vector<int> nullable;
    for (;;) {
        reader.openTable(index);
        const AccessTable& table = reader.table();
        const TableSchema schema(table, nullable);
        const QString context = QStringLiteral("table '%1'").arg(table.name);
        target.run(schema.createTable(), context);
        target.prepareInsert(schema.insertRow(), table.name);

        TableReport report;
        report.name = table.name;
        std::vector<QVariant> values;
        int missing = -1;
        while (missing < 0 && reader.nextRow(values)) {
            missing = schema.missingRequired(values);
            if (missing >= 0)
                break;
            ++report.rowsRead;
            target.insert(values, schema.keptColumns(), table.name);
            ++report.rowsWritten;
        }
        if (missing >= 0) {
            target.run(QStringLiteral("DROP TABLE ") + quoted(table.name), context);
            nullable.push_back(missing);
            continue;
        }
        // A page that cannot be read ends the library's walk early without a word; the count in
        // the table's header tells.
        if (report.rowsRead != table.rowCount)
            throw EOleException(QStringLiteral("Cannot read the Access file '%1', table '%2': %3; the file is damaged.")
                                    .arg(QDir::toNativeSeparators(reader.path()), table.name,
                                         rowCountMismatch(report.rowsRead, table.rowCount)));
        for (const QString& statement : schema.afterRows())
            target.run(statement, context);
        for (const QString& column : schema.skippedColumns())
            notes << QStringLiteral("table '%1', column '%2': attachments and multi-value lists are not converted")
                         .arg(table.name, column);
        notes << schema.notes();
        return report;
    }
}

} // namespace

ConversionReport convertHere(const QString& source, const QString& target,
                             const std::function<void(int done, int all)>& tablesDone)
{
    // The library decodes text into the character set this names; the rest of the suite
    // reads UTF-8, whatever the user's environment says.
    qputenv("MDB_ICONV", "UTF-8");
    AccessReader reader(source);
    Target database(target, source);
    ConversionReport report;
    report.source = source;
    report.format = reader.formatName();
    const int all = int(reader.tableNames().size());
    if (tablesDone)
        tablesDone(0, all);
    for (int i = 0; i < all; ++i) {
        report.tables.push_back(copyTable(reader, i, database, report.notes));
        if (tablesDone)
            tablesDone(i + 1, all);
    }
    database.commit();
    return report;
}

} // namespace accessdb
