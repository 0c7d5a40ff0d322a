#pragma once

#include "CustomADODataSet.h"

#include <QString>
#include <QStringList>

class TADOQuery;

// The statement text of a query, kept as lines. Any change closes the query and finds
// the parameters of the new text.
class TSQLText {
public:
    explicit TSQLText(TADOQuery* query) : m_query(query) {}
    QString Text() const { return m_lines.join(QLatin1Char('\n')); }
    void setText(const QString& text);
    void Clear();
    void Add(const QString& line);
    int Count() const { return int(m_lines.size()); }

private:
    TADOQuery* m_query;
    QStringList m_lines;
};

// A query: a statement in the original dialect with named parameters (":name"). Open runs a
// row-returning statement (every row fetched, first row current); ExecSQL runs a change and
// leaves the query closed. Setting the statement closes the query. A listing from one
// table is editable (TCustomADODataSet).
class TADOQuery : public TCustomADODataSet {
    Q_OBJECT
public:
    explicit TADOQuery(QObject* owner = nullptr, const QString& name = {});

    TSQLText SQL{this};

    // Runs the statement as a change; returns the number of rows it changed.
    int ExecSQL();
    int RowsAffected() const { return m_rowsAffected; }

protected:
    QString selectText() const override { return SQL.Text(); }

private:
    friend class TSQLText;
    void statementChanged();
    int m_rowsAffected = 0;
};
