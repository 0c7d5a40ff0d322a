/*
 * Runs a SELECT on the SQLite connection behind a TADOConnection, keeps every row in memory, and
 * writes edits of a one-table listing back to that table by row id. internalOpen prepares the
 * statement, binds the named parameters from Parameters, copies each row into a RowStore and
 * settles each field's kind from its declared type, the table's autoincrement metadata or its
 * first non-null value. internalPost and internalDelete build INSERT, UPDATE or DELETE statements
 * keyed on the hidden row id, and a post then reads the written row back. Each write stores the
 * connection's transaction mark in m_lastWrite, which readAgainAfterRollback compares to choose
 * between a full Requery and a reopen that keeps the user's input. setConnection closes the
 * dataset and wires the connection's closing and rolledBack signals to it.
 */
#include "CustomADODataSet.h"

#include "ADOConnection.h"
#include "DataConvert.h"
#include "Exceptions.h"
#include "SqlDialect.h"

#include <QDate>
#include <QDateTime>

#include <sqlite3.h>

namespace {

// Resets a statement when the reading ends, also by a failure.
struct ResetOnExit {
    sqlite3_stmt* statement;
    ~ResetOnExit() { sqlite3_reset(statement); }
};

// Doubles each double quote and wraps the name in quotes, so my"col becomes "my""col" and can be
// used as an identifier in any statement built here.
QString quotedName(const QString& name)
{
    QString escaped = name;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

// The kind of a column from its declared type; unknown when it has none.
bool kindFromDeclaredType(const char* declared, FieldKind& kind)
{
    // An expression column has no declared type: the result is false and kind is left untouched.
    if (!declared)
        return false;
    const QString type = QString::fromUtf8(declared).toUpper();
    auto has = [&](const char* part) { return type.contains(QLatin1String(part)); };
    // The tests run in this order and the first substring found wins, so "AUTOINCREMENT INTEGER"
    // gives AutoInc and "LONGTEXT" gives String before the LONG test could make it Integer.
    if (has("COUNTER") || has("AUTOINCREMENT"))
        kind = FieldKind::AutoInc;
    else if (has("YESNO") || has("BOOL") || has("BIT"))
        kind = FieldKind::Boolean;
    else if (has("DATE") || has("TIME"))
        kind = FieldKind::DateTime;
    else if (has("CURRENCY") || has("MONEY"))
        kind = FieldKind::Currency;
    else if (has("CHAR") || has("TEXT") || has("MEMO") || has("CLOB"))
        kind = FieldKind::String;
    else if (has("INT") || has("LONG"))
        kind = FieldKind::Integer;
    else if (has("REAL") || has("DOUBLE") || has("FLOAT") || has("NUMERIC") || has("DECIMAL")
             || has("SINGLE"))
        kind = FieldKind::Float;
    else
        return false;
    return true;
}

// Blobs fall to the default case and are read as UTF-8 text, like texts.
QVariant columnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_NULL:
        return {};
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    }
}

// The type is asked for each value, because a column without text affinity can hold values of any
// type from row to row.
void storeColumn(RowStore& rows, sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        rows.addInteger(sqlite3_column_int64(statement, column));
        return;
    case SQLITE_FLOAT:
        rows.addFloat(sqlite3_column_double(statement, column));
        return;
    case SQLITE_NULL:
        rows.addNull();
        return;
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        rows.addText(text, sqlite3_column_bytes(statement, column));
    }
    }
}

// A column whose declared type gives it text affinity (CHAR, CLOB or TEXT, without INT)
// holds only texts and nulls, so its values are read as text without asking each one's type.
bool heldAsText(const char* declared)
{
    if (!declared)
        return false;
    const QByteArray type = QByteArray(declared).toUpper();
    // INT is tested first, as in SQLite's own affinity rules, where a type containing INT gets
    // integer affinity even when it also contains CHAR or TEXT.
    return !type.contains("INT") && (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"));
}

void storeText(RowStore& rows, sqlite3_stmt* statement, int column)
{
    // sqlite3_column_text gives a null pointer for a NULL value, which becomes a null in the
    // store.
    if (const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column)))
        rows.addText(text, sqlite3_column_bytes(statement, column));
    else
        rows.addNull();
}

void bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (value.isNull()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        // True is stored as -1 and false as 0.
        sqlite3_bind_int(statement, index, value.toBool() ? -1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        sqlite3_bind_int64(statement, index, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
    // An unsigned 64-bit value may exceed the signed 64-bit range, so it is bound as a
    // floating-point number.
    case QMetaType::ULongLong:
        sqlite3_bind_double(statement, index, value.toDouble());
        return;
    case QMetaType::QDate:
        break;
    default:
        break;
    }
    QString text;
    // Dates become ISO text, and any type not handled above is bound as its toString() text.
    if (value.typeId() == QMetaType::QDate)
        text = value.toDate().toString(Qt::ISODate);
    else if (value.typeId() == QMetaType::QDateTime)
        text = dataconvert::dateTimeToIso(fromQDateTime(value.toDateTime()));   // midnight is the date alone
    else
        text = value.toString();
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed when this function
    // returns.
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

TParameter& TParameters::ParamByName(const QString& name)
{
    if (TParameter* p = FindParam(name))
        return *p;
    // Unlike FindParam, a missing name throws instead of giving null.
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

TParameter* TParameters::FindParam(const QString& name)
{
    // Names match without regard to case, and the first match wins. The pointer stays valid only
    // until setNames next rebuilds m_items.
    for (TParameter& p : m_items)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

void TParameters::setNames(const QStringList& names)
{
    // Every parameter is replaced, and each value starts as an invalid QVariant, which
    // bindParameters refuses as "no value given".
    m_items.clear();
    for (const QString& name : names)
        m_items.push_back({name, QVariant()});
}

TCustomADODataSet::TCustomADODataSet(QObject* owner, const QString& name) : TDataSet(owner, name) {}

TCustomADODataSet::~TCustomADODataSet() = default;

void TCustomADODataSet::setConnection(TADOConnection* connection)
{
    // Setting the same connection again does nothing, so the dataset is not closed.
    if (connection == m_connection)
        return;
    Close();
    // The old connection's signals are cut, so its later rollbacks and closing no longer reach
    // this dataset.
    if (m_connection)
        disconnect(m_connection, nullptr, this, nullptr);
    m_connection = connection;
    if (connection) {
        connect(connection, &TADOConnection::closing, this, &TDataSet::Close);
        connect(connection, &TADOConnection::rolledBack, this, &TCustomADODataSet::readAgainAfterRollback);
    }
}

void TCustomADODataSet::Requery()
{
    if (!Active())
        return;
    const int recNo = RecNo();
    Close();
    Open();
    // Open already leaves the first record current, so only a later record number is restored.
    if (recNo > 1)
        setRecNo(recNo);
}

// The rows in memory may show changes the rollback undid, or miss rows it brought back.
// A listing that cannot be read again stays closed rather than show them. A dataset whose
// writes were undone drops its pending record with them; any other keeps what the user typed.
void TCustomADODataSet::readAgainAfterRollback(quint64 since)
{
    if (!Active())
        return;
    try {
        // since is the transaction mark from which writes were undone. m_lastWrite is set after
        // each post or delete, so a value at or after since means this dataset's own writes were
        // rolled back.
        if (m_lastWrite >= since)
            Requery();
        else
            reopenKeepingInput(hiddenIndex(0));
    } catch (const Exception&) {
    }
}

TADOConnection* TCustomADODataSet::requireConnection() const
{
    if (!m_connection)
        throw EOleException(QStringLiteral("Missing Connection or ConnectionString"));
    return m_connection;
}

bool TCustomADODataSet::CanModify() const
{
    // m_table is set only by internalOpen for a listing that carries the row id, so any other
    // listing is read-only.
    return Active() && !m_table.isEmpty() && m_connection && m_connection->Connected();
}

void TCustomADODataSet::bindParameters(sqlite3_stmt* statement)
{
    const int count = sqlite3_bind_parameter_count(statement);
    for (int i = 1; i <= count; ++i) {
        const char* marker = sqlite3_bind_parameter_name(statement, i);
        // The marker's first character is its prefix, so ":Id" looks up "Id". A bare "?" has no
        // name and always fails the check below.
        TParameter* p = marker ? Parameters.FindParam(QString::fromUtf8(marker + 1)) : nullptr;
        // A parameter that was assigned a null, unlike one never assigned, is valid and binds
        // NULL.
        if (!p || !p->Value.isValid())
            throw EOleException(QStringLiteral("No value given for one or more required parameters."));
        bindValue(statement, i, p->Value);
    }
}

TDataSet::OpenResult TCustomADODataSet::internalOpen()
{
    TADOConnection* connection = requireConnection();
    const QString text = selectText();
    if (text.trimmed().isEmpty())
        throw EOleException(QStringLiteral("Command text was not set for the command object."));
    connection->Open();

    // A listing from one table carries the row id, so that its rows can be written back.
    m_table.clear();
    sqlite3_stmt* statement = nullptr;
    QString table, withRowId;
    // On success, table holds the listing's one table and withRowId holds a form of the statement
    // whose last column is the row id.
    if (jetSingleTableSelect(text, connection->translate(text), table, withRowId)) {
        try {
            statement = connection->prepareNative(withRowId);
            // Every column but the last must come straight from a column of that table. A computed
            // or joined column sets statement to null, which ends the loop and makes the listing
            // read-only.
            for (int c = 0; statement && c < sqlite3_column_count(statement) - 1; ++c) {
                const char* origin = sqlite3_column_table_name(statement, c);
                if (!origin || QString::fromUtf8(origin).compare(table, Qt::CaseInsensitive) != 0
                    || !sqlite3_column_origin_name(statement, c))
                    statement = nullptr;
            }
            if (statement)
                m_table = QString::fromUtf8(sqlite3_column_table_name(statement, 0));
        } catch (const EOleException&) {
            statement = nullptr;   // no row id to be had: the listing is read-only
        }
    }
    // This plain statement carries no row id, and m_table stays empty.
    if (!statement)
        statement = connection->prepare(text);
    // The statement is reset on every way out, also when binding, stepping or a field check
    // throws.
    ResetOnExit reset{statement};
    // An editable listing carries the row id as its last column.
    const bool withId = !m_table.isEmpty();
    // For example, SELECT a, b on an editable listing has three result columns, of which two are
    // fields.
    const int columns = sqlite3_column_count(statement) - (withId ? 1 : 0);
    if (columns <= 0)
        throw EOleException(QStringLiteral("CommandText does not return a result set"));
    bindParameters(statement);

    OpenResult result;
    // The store's rows are one value wider than the fields when the row id is kept.
    result.rows = RowStore(columns + (withId ? 1 : 0));
    std::vector<bool> known(columns, false);
    for (int c = 0; c < columns; ++c) {
        FieldDef def;
        QString name = QString::fromUtf8(sqlite3_column_name(statement, c));
        // A name already taken, in any case, gets a number: two columns named Total become Total
        // and Total_1, and a third becomes Total_2.
        for (int k = 1; std::any_of(result.fields.begin(), result.fields.end(),
                                    [&](const FieldDef& f) { return f.name.compare(name, Qt::CaseInsensitive) == 0; });
             ++k)
            name = QString::fromUtf8(sqlite3_column_name(statement, c)) + u'_' + QString::number(k);
        def.name = name;
        // A column whose kind is not known here gets it from its values after the rows are read.
        known[c] = kindFromDeclaredType(sqlite3_column_decltype(statement, c), def.kind);
        if (!m_table.isEmpty()) {
            def.origin = QString::fromUtf8(sqlite3_column_origin_name(statement, c));
            int autoIncrement = 0;
            // A column the table marks as autoincrement is AutoInc even when its declared type
            // reads as INTEGER, and AutoInc fields cannot be edited.
            if (sqlite3_table_column_metadata(connection->handle(),
                                              sqlite3_column_database_name(statement, c),
                                              sqlite3_column_table_name(statement, c),
                                              sqlite3_column_origin_name(statement, c),
                                              nullptr, nullptr, nullptr, nullptr, &autoIncrement) == SQLITE_OK
                && autoIncrement) {
                def.kind = FieldKind::AutoInc;
                known[c] = true;
            }
            def.readOnly = def.kind == FieldKind::AutoInc;
        } else {
            // Every field of a read-only listing is read-only.
            def.readOnly = true;
        }
        result.fields.push_back(def);
    }

    std::vector<bool> textual(columns);
    for (int c = 0; c < columns; ++c)
        textual[c] = heldAsText(sqlite3_column_decltype(statement, c));
    int rc;
    RowStore& rows = result.rows;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            if (textual[c])
                storeText(rows, statement, c);
            else
                storeColumn(rows, statement, c);
        }
        if (withId)
            rows.addInteger(sqlite3_column_int64(statement, columns));
    }
    // Any step result other than a row or the end throws, and the rows read so far are dropped
    // with result.
    if (rc != SQLITE_DONE)
        throw EOleException(connection->errorMessage());

    // A computed column takes its kind from its first value.
    for (int c = 0; c < columns; ++c) {
        // The first non-null value decides the kind: a column holding NULL, 3, 4.5 becomes
        // Integer. A column holding only nulls keeps the kind FieldDef starts with.
        for (int r = 0; !known[c] && r < rows.rowCount(); ++r) {
            switch (rows.kind(r, c)) {
            case RowStore::Kind::Null:
                continue;
            case RowStore::Kind::Integer:
                result.fields[c].kind = FieldKind::Integer;
                break;
            case RowStore::Kind::Float:
                result.fields[c].kind = FieldKind::Float;
                break;
            case RowStore::Kind::Text:
                result.fields[c].kind = FieldKind::String;
                break;
            }
            known[c] = true;
        }
    }
    return result;
}

void TCustomADODataSet::internalClose()
{
    // Only the table is forgotten, which is enough to make CanModify false.
    m_table.clear();
}

void TCustomADODataSet::internalPost(bool inserting, const std::vector<QVariant>& oldValues,
                                     std::vector<QVariant>& newValues)
{
    TADOConnection* connection = requireConnection();
    if (m_table.isEmpty())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    // The row id's slot in oldValues and newValues.
    const int idIndex = hiddenIndex(0);
    QStringList names;
    std::vector<QVariant> values;
    for (int f = 0; f < FieldCount(); ++f) {
        const FieldDef& def = Fields(f)->def();
        // Computed fields have no origin and AutoInc fields are read-only, so neither is ever
        // written.
        if (def.origin.isEmpty() || def.readOnly)
            continue;
        // An insert writes only non-null fields, so the columns left out take the table's
        // defaults. An edit counts a change of type alone as a change, even where the two values
        // compare equal.
        const bool changed = inserting ? !newValues[f].isNull()
                                       : (newValues[f].typeId() != oldValues[f].typeId()
                                          || newValues[f] != oldValues[f]);
        if (changed) {
            names << quotedName(def.origin);
            values.push_back(newValues[f]);
        }
    }
    // An edit that changes nothing runs no statement, rereads nothing and leaves m_lastWrite as it
    // was.
    if (!inserting && names.isEmpty())
        return;
    QString sql;
    if (inserting) {
        if (names.isEmpty()) {
            // A new record whose fields are all null is inserted with the table's defaults alone.
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedName(m_table));
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quotedName(m_table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
    } else {
        for (QString& name : names)
            name += QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quotedName(m_table), names.join(QStringLiteral(", ")));
        // The row id is bound last, matching the placeholder after WHERE, which follows the SET
        // placeholders.
        values.push_back(oldValues[idIndex]);
    }
    // The row id comes back from the change itself: an edit of an INTEGER PRIMARY KEY moves
    // the row to a new id, and a row the database drops without an error has none.
    sql += QStringLiteral(" RETURNING rowid");
    sqlite3_stmt* statement = connection->prepareNative(sql);
    sqlite3_int64 rowId = 0;
    {
        ResetOnExit reset{statement};
        for (size_t i = 0; i < values.size(); ++i)
            bindValue(statement, int(i) + 1, values[i]);
        int rc = sqlite3_step(statement);
        const bool written = rc == SQLITE_ROW;
        if (written) {
            rowId = sqlite3_column_int64(statement, 0);
            // A second step is needed to finish the statement, and it must reach the end without
            // an error.
            rc = sqlite3_step(statement);
        }
        if (rc != SQLITE_DONE)
            throw EOleException(connection->errorMessage());
        // A step that ends without a row or an error means the database dropped the change, for
        // example an UPDATE whose row is already gone.
        if (!written && inserting)
            throw EOleException(QStringLiteral("The database did not store the new record."));
        if (!written)
            throw EOleException(QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."));
    }
    m_lastWrite = connection->transactionMark();
    // newValues may not yet have the hidden slot, so it is grown before the new row id is stored.
    if (int(newValues.size()) <= idIndex)
        newValues.resize(idIndex + 1);
    newValues[idIndex] = qlonglong(rowId);
    rereadRow(rowId, newValues);
}

// Takes the values of a written row as the file holds them: the database may have given
// it a number, default values or values of its own.
void TCustomADODataSet::rereadRow(qlonglong rowId, std::vector<QVariant>& values)
{
    QStringList columns;
    for (int f = 0; f < FieldCount(); ++f)
        columns << (Fields(f)->def().origin.isEmpty() ? QStringLiteral("NULL") : quotedName(Fields(f)->def().origin));
    sqlite3_stmt* reread = requireConnection()->prepareNative(
        QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(columns.join(QStringLiteral(", ")), quotedName(m_table)));
    ResetOnExit reset{reread};
    sqlite3_bind_int64(reread, 1, rowId);
    // If the row can no longer be found, the values stay as they were posted.
    if (sqlite3_step(reread) != SQLITE_ROW)
        return;
    for (int f = 0; f < FieldCount(); ++f)
        if (!Fields(f)->def().origin.isEmpty())
            values[f] = columnValue(reread, f);
}

void TCustomADODataSet::internalDelete(const std::vector<QVariant>& values)
{
    TADOConnection* connection = requireConnection();
    if (m_table.isEmpty())
        throw EDatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    sqlite3_stmt* statement = connection->prepareNative(
        QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quotedName(m_table)));
    ResetOnExit reset{statement};
    // The row to delete is found by the row id in the hidden slot.
    sqlite3_bind_int64(statement, 1, values[hiddenIndex(0)].toLongLong());
    if (sqlite3_step(statement) != SQLITE_DONE)
        throw EOleException(connection->errorMessage());
    // Finishing without error but changing no row means the row was already gone.
    if (sqlite3_changes(connection->handle()) == 0)
        throw EOleException(QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."));
    m_lastWrite = connection->transactionMark();
}

bool fieldKindOfDeclaredType(const char* declared, FieldKind& kind)
{
    // Gives code outside this file the same declared-type rules internalOpen uses.
    return kindFromDeclaredType(declared, kind);
}
