#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <string>
#include <vector>

// The rows of a result held compactly: a fixed number of cells per row in one array, and
// the text of every cell in one UTF-8 buffer, so that fetching a large result costs no
// allocation per value. Values come out as QVariant (null, qlonglong, double or QString).
// Rows are only added or replaced; a replaced row's old text stays in the buffer until
// the store is dropped.
//
// The buffers of a store that is cleared or dropped are kept, one pair per thread, for the
// next store made: a search run again fills memory that is already there, instead of
// growing new buffers and faulting in their pages.
class RowStore {
public:
    enum class Kind : std::uint8_t { Null, Integer, Float, Text };

    explicit RowStore(int width = 0);
    ~RowStore();
    RowStore(const RowStore&) = default;
    RowStore(RowStore&& other) noexcept;
    RowStore& operator=(const RowStore&) = default;
    RowStore& operator=(RowStore&& other) noexcept;

    int width() const { return m_width; }
    int rowCount() const { return m_width ? int(m_cells.size() / m_width) : 0; }
    void reserveRows(size_t rows) { m_cells.reserve(rows * m_width); }

    // Appending a fetched row: exactly width() values, in column order.
    void addNull() { push({}); }
    void addInteger(std::int64_t value);
    void addFloat(double value);
    void addText(const char* utf8, int bytes);

    Kind kind(int row, int column) const { return cell(row, column).kind; }
    QVariant value(int row, int column) const;
    std::vector<QVariant> row(int row) const;
    // Replaces a row, or adds one and returns its index; missing values are null.
    void setRow(int row, const std::vector<QVariant>& values);
    int appendRow(const std::vector<QVariant>& values);
    // A store of the same rows with their columns taken in the order given.
    RowStore reordered(const std::vector<int>& columns) const;
    void clear();

private:
    struct Cell {
        Kind kind = Kind::Null;
        std::uint32_t length = 0;
        union {
            std::int64_t integer;
            double floating;
            std::uint64_t offset = 0;
        };
    };
    const Cell& cell(int row, int column) const { return m_cells[size_t(row) * m_width + column]; }
    Cell cellOf(const QVariant& value);
    void push(const Cell& c);
    struct Buffers {
        std::vector<Cell> cells;
        std::string text;
    };
    static Buffers& spare();
    void takeSpare();
    void giveSpare();

    int m_width;
    std::vector<Cell> m_cells;
    std::string m_text;
};
