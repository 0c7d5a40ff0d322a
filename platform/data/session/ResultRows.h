#pragma once

#include "DataSet.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace querysession {

// A column of a listing: its name as the statement gives it, and the kind its values are
// shown as (from the column's declared type, or else from its first value, as the example
// programs' grids read them).
struct ResultColumn {
    QString name;
    FieldKind kind = FieldKind::String;
    bool kindKnown = false;
    // An expression that gives a date (a date literal, DateAdd(...), a date plus days): its
    // values, ISO-8601 text as dates are kept, are shown as dates.
    bool givesDates = false;
    // Numbers are shown right-aligned, as the grids show them.
    bool rightAligned() const
    {
        return kindKnown && (kind == FieldKind::Integer || kind == FieldKind::AutoInc || kind == FieldKind::Float
                             || kind == FieldKind::Currency);
    }
};

using ResultColumns = std::vector<ResultColumn>;

// Rows of a listing held compactly: per cell one byte of kind and eight of value, texts in one
// UTF-8 buffer, so that a large result costs little more than its own size. Values are shown
// as the example programs' grids show them (True/False, dates and numbers in the regional
// settings); a null stays apart from an empty text.
class RowBatch {
public:
    RowBatch() = default;
    explicit RowBatch(std::shared_ptr<const ResultColumns> columns);

    int columnCount() const { return m_columns ? int(m_columns->size()) : 0; }
    int rowCount() const { return columnCount() ? int(m_kinds.size() / size_t(columnCount())) : 0; }
    const ResultColumns& columns() const;

    bool isNull(int row, int column) const { return kindAt(row, column) == Kind::Null; }
    // The text a grid shows; empty for a null.
    QString text(int row, int column) const;
    // The same text appended as UTF-8.
    void appendText(int row, int column, std::string& out) const;
    // The value as it is stored: null, qlonglong, double or QString.
    QVariant value(int row, int column) const;

    // The memory the rows take.
    size_t bytes() const;

    // Filling, a row at a time, each value in column order.
    void addNull();
    void addInteger(std::int64_t value);
    void addFloat(double value);
    void addText(const char* utf8, int bytes);
    // The kinds are settled once the rows are in (a column without a declared type takes
    // the kind of its first value).
    void setColumns(std::shared_ptr<const ResultColumns> columns) { m_columns = std::move(columns); }
    void reserveRows(int rows);
    // Drops the rows and keeps the memory, for the next part of a listing.
    void clearRows();
    bool hasRoom() const { return m_values.capacity() > 0; }
    // Gives back the room reserved and not used.
    void squeeze();

    enum class Kind : std::uint8_t { Null, Integer, Float, Text };
    Kind kindAt(int row, int column) const { return Kind(m_kinds[index(row, column)]); }

private:
    size_t index(int row, int column) const { return size_t(row) * size_t(columnCount()) + size_t(column); }
    const char* textAt(size_t cell, std::uint32_t& length) const;

    std::shared_ptr<const ResultColumns> m_columns;
    std::vector<std::uint8_t> m_kinds;
    std::vector<std::uint64_t> m_values;   // the number's bits, or a text's place in m_text
    std::string m_text;                    // each text: its length (4 bytes), then its bytes
};

// The rows of one listing as they arrive, batch after batch, read by row number (what a
// window's table model holds).
class ResultRows {
public:
    void clear();
    void append(RowBatch batch);
    qint64 rowCount() const { return m_rows; }
    int columnCount() const { return m_batches.empty() ? 0 : m_batches.back().columnCount(); }
    // The batch holding a row, and the row's place in it.
    const RowBatch& batchOf(qint64 row, int& inBatch) const;
    QString text(qint64 row, int column) const;
    bool isNull(qint64 row, int column) const;
    size_t bytes() const;

private:
    std::vector<RowBatch> m_batches;
    std::vector<qint64> m_starts;   // the first row of each batch
    qint64 m_rows = 0;
};

} // namespace querysession
