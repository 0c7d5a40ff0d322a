#pragma once

#include "DataSet.h"
#include "RowStore.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The rows of a listing as the grid shows them, read lazily: the model holds the batches
// that have arrived, and when the grid scrolls to the last of them it asks for more
// (wantMore). NULL is shown apart from an empty text, numbers are right-aligned, dates and
// yes/no values are shown as the programs' grids show them.
class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultModel(QObject* parent = nullptr);

    // Called when the grid needs rows beyond those held; more arrive through append().
    std::function<void()> wantMore;

    void clear();
    // A new listing, no rows yet.
    void begin(const QStringList& names, const std::vector<FieldKind>& kinds);
    void append(std::shared_ptr<RowStore> rows, bool done);
    bool done() const { return m_done; }
    // Reading more rows failed or was stopped: the rows held stay, no more are asked for.
    void endEarly();

    QVariant value(int row, int column) const;
    // The text of a cell as the grid shows it; empty for NULL.
    QString text(int row, int column) const;
    QStringList columnNames() const { return m_names; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    const RowStore* batchOf(int row, int* inBatch) const;

    QStringList m_names;
    std::vector<FieldKind> m_kinds;
    std::vector<std::shared_ptr<RowStore>> m_batches;
    std::vector<int> m_starts;   // the first row of each batch
    int m_rows = 0;
    bool m_done = true;
    bool m_asked = false;
};
