#pragma once

#include "ADOConnection.h"
#include "DataSet.h"
#include "DateUtils.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <vector>

struct sqlite3_stmt;

// A named parameter of a statement (":album"), given its value before the statement runs
// and bound as data. A null Value means no value was given.
struct TParameter {
    QString Name;
    QVariant Value;
    // A date-time value is bound in the form dates are stored in, so that it equals the same
    // date in a column.
    void setAsDateTime(TDateTime value) { Value = toQDateTime(value); }
};

// The parameters of a statement, found in its text when the text is set.
class TParameters {
public:
    int Count() const { return int(m_items.size()); }
    TParameter& Items(int index) { return m_items.at(index); }
    // Raises EDatabaseError "Parameter 'NAME' not found" for a name the text lacks.
    TParameter& ParamByName(const QString& name);
    TParameter* FindParam(const QString& name);
    // A new list of parameters, none with a value yet.
    void setNames(const QStringList& names);
    void Clear() { m_items.clear(); }

private:
    std::vector<TParameter> m_items;
};

// A dataset that reads its rows from a statement run on a TADOConnection (a static cursor:
// every row is fetched at open, the first current). A listing whose columns all come from
// one table, by name, is editable: its rows carry the table's row id, and Post and Delete
// write to that table at once. Any other listing is read-only. TADOQuery and TADOTable
// build on it by supplying the statement.
class TCustomADODataSet : public TDataSet {
    Q_OBJECT
public:
    explicit TCustomADODataSet(QObject* owner = nullptr, const QString& name = {});
    ~TCustomADODataSet() override;

    TADOConnection* Connection() const { return m_connection; }
    void setConnection(TADOConnection* connection);

    TParameters Parameters;

    bool CanModify() const override;
    // Runs the statement again and shows what the file holds now; the record at the same
    // place stays current. A pending edit or insert is dropped.
    void Requery();
    // The table an editable listing writes to; empty when read-only.
    QString updateTable() const { return m_table; }

protected:
    // The statement the dataset runs, in the original dialect.
    virtual QString selectText() const = 0;

    OpenResult internalOpen() override;
    void internalClose() override;
    void internalPost(bool inserting, const std::vector<QVariant>& oldValues,
                      std::vector<QVariant>& newValues) override;
    void internalDelete(const std::vector<QVariant>& values) override;

    // Binds the parameters to a prepared statement; a parameter without value fails.
    void bindParameters(sqlite3_stmt* statement);
    TADOConnection* requireConnection() const;

private:
    void readAgainAfterRollback(quint64 since);
    void rereadRow(qlonglong rowId, std::vector<QVariant>& values);

    QPointer<TADOConnection> m_connection;
    QString m_table;                    // editable: the table written to
    quint64 m_lastWrite = 0;            // the connection's transaction mark at the last write
};

// The kind of a column from its declared type (TEXT, INTEGER, DATETIME, YESNO, CURRENCY, ...)
// as the datasets read it; false when the type tells none.
bool fieldKindOfDeclaredType(const char* declared, FieldKind& kind);
