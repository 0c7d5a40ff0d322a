#pragma once

#include "DataSource.h"

#include <QPointer>
#include <QTableView>

#include <vector>

class DataSetModel;
class Exception;

// A column of a grid's design: the field it shows and its width in pixels (0: default).
struct TColumn {
    QString fieldName;
    int width = 0;
};

// A data-aware grid: it shows the rows of its data source's dataset, the field names as
// titles, and keeps its current row and the dataset's current record together. With a
// column list of its own it shows those columns, and their titles even while the dataset
// is closed; without one it shows every field, and while the dataset is closed the titles
// of the fields it declares, or nothing.
// A cell edit puts the record in edit state; the row is written when the user leaves it;
// Ctrl+Del asks before deleting the row. Read-only datasets allow no editing. A row the
// database refuses is reported in one error box and stays in edit state.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    TDataSource* DataSource() const { return m_dataSource; }
    void setDataSource(TDataSource* source);
    // The data source of a data module that may be created later ("dmoMusic", "dsMusic").
    void setDataSource(const QString& container, const QString& component);

    void setColumns(const std::vector<TColumn>& columns);
    const std::vector<TColumn>& columns() const { return m_columns; }
    // Lets the user edit cells and delete rows (when the dataset can be modified).
    void setEditingAllowed(bool allowed);
    void setTitleFont(const QFont& font);

    // What the grid shows, for tests and the reader: titles and cell texts.
    QStringList titles() const;
    QString cellText(int row, int column) const;
    int rowCount() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    friend class DataSetModel;
    void reportRefusal(const Exception& e, bool left);
    void bindDataSet();
    void followDataSet(int row);
    void applyWidths();

    QPointer<TDataSource> m_dataSource;
    DataSetModel* m_model;
    std::vector<TColumn> m_columns;
    QStringList m_sizedFor;   // the titles the automatic widths were set for
    std::vector<int> m_autoWidths;
    bool m_editing = false;
    bool m_following = false;
    bool m_reporting = false;   // an error box of the grid is open
    bool m_refused = false;     // the row was refused and has not changed since
};
