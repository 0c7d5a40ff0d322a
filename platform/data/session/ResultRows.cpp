/*
 * Stores query result cells in compact flat arrays and turns them back into QVariant values or
 * display text, while ResultRows joins batches into one row-numbered listing. Each RowBatch keeps
 * three stores: a kind byte per cell and a 64-bit slot per cell, both in row-major order, plus one
 * byte string in which each text is a 4-byte length followed by its UTF-8 bytes, with the slot
 * holding that length's offset. Cells must be added a row at a time in column order so that
 * index() finds them, and the shared column list sets both the row count and how each value is
 * rendered. ResultRows records the first global row of each batch so that a lookup can
 * binary-search to the right batch.
 */
#include "ResultRows.h"

#include "CellText.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace querysession {

namespace {

// A shared empty list lets columns() return a reference even when the batch has no column list;
// the function-local static is built once, on the first call.
const ResultColumns& noColumns()
{
    static const ResultColumns none;
    return none;
}

} // namespace

RowBatch::RowBatch(std::shared_ptr<const ResultColumns> columns) : m_columns(std::move(columns)) {}

const ResultColumns& RowBatch::columns() const
{
    return m_columns ? *m_columns : noColumns();
}

void RowBatch::addNull()
{
    m_kinds.push_back(std::uint8_t(Kind::Null));
    // A slot is pushed even for a null so that m_kinds and m_values keep the same length and
    // index() addresses both.
    m_values.push_back(0);
}

void RowBatch::addInteger(std::int64_t value)
{
    m_kinds.push_back(std::uint8_t(Kind::Integer));
    // The slot stores the value's two's-complement bits, and value() casts them back to int64, so
    // a negative value such as -1 comes back unchanged.
    m_values.push_back(std::uint64_t(value));
}

void RowBatch::addFloat(double value)
{
    std::uint64_t bits;
    // memcpy copies the double's bit pattern without type-punning, and value() reverses it the
    // same way, so -0.0 and NaN keep their bits.
    std::memcpy(&bits, &value, sizeof bits);
    m_kinds.push_back(std::uint8_t(Kind::Float));
    m_values.push_back(bits);
}

void RowBatch::addText(const char* utf8, int bytes)
{
    m_kinds.push_back(std::uint8_t(Kind::Text));
    // The slot records where this text's length prefix begins in m_text, and the offset is read
    // before anything is appended.
    m_values.push_back(m_text.size());
    // A negative byte count is stored as an empty text: bytes = -1 gives length 0, and no bytes
    // are appended.
    const std::uint32_t length = std::uint32_t(std::max(bytes, 0));
    // The length is written as its raw in-memory bytes, so the prefix is in the machine's byte
    // order; textAt reads it back with memcpy because the offset need not be 4-byte aligned.
    m_text.append(reinterpret_cast<const char*>(&length), sizeof length);
    m_text.append(utf8, length);
}

const char* RowBatch::textAt(size_t cell, std::uint32_t& length) const
{
    // Precondition: the cell is of kind Text, since only then does its slot hold an offset into
    // m_text.
    const char* at = m_text.data() + m_values[cell];
    std::memcpy(&length, at, sizeof length);
    return at + sizeof length;
}

QVariant RowBatch::value(int row, int column) const
{
    const size_t cell = index(row, column);
    switch (Kind(m_kinds[cell])) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        return qlonglong(std::int64_t(m_values[cell]));
    case Kind::Float: {
        double value;
        std::memcpy(&value, &m_values[cell], sizeof value);
        return value;
    }
    case Kind::Text: {
        std::uint32_t length = 0;
        const char* text = textAt(cell, length);
        return QString::fromUtf8(text, qsizetype(length));
    }
    }
    // This line is reached only for a kind byte outside the four enumerators.
    return {};
}

QString RowBatch::text(int row, int column) const
{
    const size_t cell = index(row, column);
    if (Kind(m_kinds[cell]) == Kind::Null)
        return {};
    // Fast path: a text in a String column is shown as stored, which skips the UTF-8 string built
    // by appendText.
    if (Kind(m_kinds[cell]) == Kind::Text && (*m_columns)[size_t(column)].kind == FieldKind::String) {
        std::uint32_t length = 0;
        const char* text = textAt(cell, length);
        return QString::fromUtf8(text, qsizetype(length));
    }
    std::string utf8;
    appendText(row, column, utf8);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// The common kinds are written here directly (CellText.h); the rest as the grids' own
// routine writes them.
void RowBatch::appendText(int row, int column, std::string& out) const
{
    const size_t cell = index(row, column);
    const FieldKind kind = (*m_columns)[size_t(column)].kind;
    // String counts here as numeric, so an integer or a float stored in a String column is printed
    // as a plain number rather than through fieldDisplayText.
    const bool number = kind == FieldKind::Integer || kind == FieldKind::AutoInc || kind == FieldKind::Float
                        || kind == FieldKind::Currency || kind == FieldKind::String;
    switch (Kind(m_kinds[cell])) {
    case Kind::Null:
        return;
    case Kind::Text: {
        std::uint32_t length = 0;
        const char* text = textAt(cell, length);
        if (kind == FieldKind::String) {
            out.append(text, length);
            return;
        }
        // appendIsoDateText writes a DateTime column's text; when it returns false, control breaks
        // out to the generic routine below.
        if (kind == FieldKind::DateTime && appendIsoDateText(text, length, out))
            return;
        break;
    }
    case Kind::Integer: {
        const std::int64_t value = std::int64_t(m_values[cell]);
        if (number) {
            char digits[24];
            // 24 characters hold any int64 in decimal, since the minimum value is 20 characters
            // with its sign.
            const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
            out.append(digits, size_t(end - digits));
            return;
        }
        if (kind == FieldKind::Boolean) {
            out += value != 0 ? "True" : "False";
            return;
        }
        break;
    }
    case Kind::Float: {
        double value;
        std::memcpy(&value, &m_values[cell], sizeof value);
        if (number) {
            appendFloatText(value, out);
            return;
        }
        if (kind == FieldKind::Boolean) {
            out += value != 0 ? "True" : "False";
            return;
        }
        break;
    }
    }
    // Every combination the fast paths skip goes here: a FieldDef that carries only the kind is
    // passed to fieldDisplayText together with the stored QVariant.
    FieldDef def;
    def.kind = kind;
    const QByteArray utf8 = fieldDisplayText(def, value(row, column)).toUtf8();
    out.append(utf8.constData(), size_t(utf8.size()));
}

void RowBatch::reserveRows(int rows)
{
    // Room is reserved per cell, not per row: 1000 rows of 5 columns reserve 5000 kind bytes and
    // 5000 slots. With no columns nothing is reserved, and m_text is not reserved at all.
    m_kinds.reserve(size_t(rows) * size_t(columnCount()));
    m_values.reserve(size_t(rows) * size_t(columnCount()));
}

void RowBatch::clearRows()
{
    m_kinds.clear();
    m_values.clear();
    m_text.clear();
}

void RowBatch::squeeze()
{
    m_kinds.shrink_to_fit();
    m_values.shrink_to_fit();
    m_text.shrink_to_fit();
}

size_t RowBatch::bytes() const
{
    // Capacity is counted rather than size, so unused reserved room counts until squeeze(); the
    // shared column list is not counted.
    return m_kinds.capacity() + m_values.capacity() * sizeof(std::uint64_t) + m_text.capacity();
}

void ResultRows::clear()
{
    m_batches.clear();
    m_starts.clear();
    m_rows = 0;
}

void ResultRows::append(RowBatch batch)
{
    // An empty batch is kept only when it is the first, which lets columnCount() (read from the
    // last batch) report columns for a listing with no rows. Any later empty batch is dropped.
    if (batch.rowCount() == 0 && !m_batches.empty())
        return;
    // The start is recorded before this batch's rows are added: batches of 3 and 5 rows give
    // starts 0 and 3 and a total of 8.
    m_starts.push_back(m_rows);
    m_rows += batch.rowCount();
    m_batches.push_back(std::move(batch));
}

const RowBatch& ResultRows::batchOf(qint64 row, int& inBatch) const
{
    // upper_bound finds the first start greater than row, and the batch before it holds that row.
    // With starts 0 and 3, row 4 gives k = 1 and inBatch = 1. Precondition: there is at least one
    // batch and row lies in 0..rowCount()-1.
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), row);
    const size_t k = size_t(after - m_starts.begin()) - 1;
    inBatch = int(row - m_starts[k]);
    return m_batches[k];
}

QString ResultRows::text(qint64 row, int column) const
{
    int inBatch = 0;
    const RowBatch& batch = batchOf(row, inBatch);
    return batch.text(inBatch, column);
}

bool ResultRows::isNull(qint64 row, int column) const
{
    int inBatch = 0;
    const RowBatch& batch = batchOf(row, inBatch);
    return batch.isNull(inBatch, column);
}

size_t ResultRows::bytes() const
{
    size_t total = 0;
    // The total is the sum of each batch's reserved capacity, and so follows RowBatch::bytes().
    for (const RowBatch& batch : m_batches)
        total += batch.bytes();
    return total;
}

} // namespace querysession
