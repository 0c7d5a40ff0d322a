#pragma once

#include <QString>
#include <QTableWidget>

// A grid of text cells addressed as [column][row], the first index being the column.
class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent = nullptr);

    // Columns and rows, each of a fixed size in pixels; no header rows or columns.
    void setLayout(int columns, int rows, int columnWidth, int rowHeight);

    QString Cells(int column, int row) const;
    void setCells(int column, int row, const QString& text);
};
