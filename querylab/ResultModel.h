#pragma once

#include "ResultRows.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

// The rows of a listing as the grid shows them, read lazily: the model holds the batches
// that have arrived, and when the grid scrolls to the last of them it asks for more
// (wantMore). NULL is shown apart from an empty text and numbers are right-aligned; the
// texts are the session's, as the programs' grids show the values.
class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultModel(QObject* parent = nullptr);

    // Called when the grid needs rows beyond those held; more arrive through append().
    std::function<void()> wantMore;

    void clear();
    // The first batch of a new listing, or a further one.
    void append(querysession::RowBatch rows, bool first, bool done);
    bool done() const { return m_done; }
    // Reading more rows failed or was stopped: the rows held stay, no more are asked for.
    void endEarly();

    // The text of a cell as the grid shows it; empty for NULL.
    QString text(int row, int column) const { return m_rows.text(row, column); }
    bool isNull(int row, int column) const { return m_rows.isNull(row, column); }
    QStringList columnNames() const;
    size_t bytes() const { return m_rows.bytes(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    querysession::ResultRows m_rows;
    querysession::ResultColumns m_columns;
    bool m_done = true;
    bool m_asked = false;
};
