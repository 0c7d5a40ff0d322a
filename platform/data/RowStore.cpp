#include "RowStore.h"

#include <utility>

// Never destroyed, so that a store dropped late in the program's exit still finds it.
RowStore::Buffers& RowStore::spare()
{
    thread_local Buffers* const kept = new Buffers;
    return *kept;
}

void RowStore::takeSpare()
{
    Buffers& kept = spare();
    if (kept.cells.capacity() > m_cells.capacity())
        std::swap(kept.cells, m_cells);
    if (kept.text.capacity() > m_text.capacity())
        std::swap(kept.text, m_text);
}

// The larger of this store's buffers and the ones kept already stay, emptied; the others go.
void RowStore::giveSpare()
{
    m_cells.clear();
    m_text.clear();
    Buffers& kept = spare();
    if (m_cells.capacity() > kept.cells.capacity())
        std::swap(kept.cells, m_cells);
    if (m_text.capacity() > kept.text.capacity())
        std::swap(kept.text, m_text);
    std::vector<Cell>().swap(m_cells);
    std::string().swap(m_text);
}

RowStore::RowStore(int width) : m_width(width)
{
    if (width > 0)
        takeSpare();
}

RowStore::~RowStore()
{
    giveSpare();
}

RowStore::RowStore(RowStore&& other) noexcept
    : m_width(other.m_width), m_cells(std::move(other.m_cells)), m_text(std::move(other.m_text))
{
    other.m_cells.clear();
    other.m_text.clear();
}

RowStore& RowStore::operator=(RowStore&& other) noexcept
{
    if (this != &other) {
        giveSpare();
        m_width = other.m_width;
        m_cells = std::move(other.m_cells);
        m_text = std::move(other.m_text);
        other.m_cells.clear();
        other.m_text.clear();
    }
    return *this;
}

void RowStore::addInteger(std::int64_t value)
{
    Cell c;
    c.kind = Kind::Integer;
    c.integer = value;
    m_cells.push_back(c);
}

void RowStore::addFloat(double value)
{
    Cell c;
    c.kind = Kind::Float;
    c.floating = value;
    m_cells.push_back(c);
}

void RowStore::addText(const char* utf8, int bytes)
{
    Cell c;
    c.kind = Kind::Text;
    c.offset = m_text.size();
    c.length = std::uint32_t(bytes);
    m_text.append(utf8, size_t(bytes));
    m_cells.push_back(c);
}

QVariant RowStore::value(int row, int column) const
{
    const Cell& c = cell(row, column);
    switch (c.kind) {
    case Kind::Integer:
        return qlonglong(c.integer);
    case Kind::Float:
        return c.floating;
    case Kind::Text:
        return QString::fromUtf8(m_text.data() + c.offset, qsizetype(c.length));
    case Kind::Null:
        break;
    }
    return {};
}

std::vector<QVariant> RowStore::row(int row) const
{
    std::vector<QVariant> values;
    values.reserve(m_width);
    for (int c = 0; c < m_width; ++c)
        values.push_back(value(row, c));
    return values;
}

RowStore::Cell RowStore::cellOf(const QVariant& value)
{
    Cell c;
    if (value.isNull())
        return c;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
        c.kind = Kind::Integer;
        c.integer = value.toLongLong();
        return c;
    case QMetaType::Bool:
        c.kind = Kind::Integer;
        c.integer = value.toBool() ? -1 : 0;
        return c;
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::ULongLong:
        c.kind = Kind::Float;
        c.floating = value.toDouble();
        return c;
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        c.kind = Kind::Text;
        c.offset = m_text.size();
        c.length = std::uint32_t(utf8.size());
        m_text.append(utf8.constData(), size_t(utf8.size()));
        return c;
    }
    }
}

void RowStore::setRow(int row, const std::vector<QVariant>& values)
{
    for (int c = 0; c < m_width; ++c)
        m_cells[size_t(row) * m_width + c] = c < int(values.size()) ? cellOf(values[c]) : Cell{};
}

int RowStore::appendRow(const std::vector<QVariant>& values)
{
    const int row = rowCount();
    m_cells.resize(m_cells.size() + m_width);
    setRow(row, values);
    return row;
}

RowStore RowStore::reordered(const std::vector<int>& columns) const
{
    RowStore result(int(columns.size()));
    result.m_text = m_text;
    result.m_cells.reserve(size_t(rowCount()) * columns.size());
    for (int r = 0; r < rowCount(); ++r)
        for (int column : columns)
            result.m_cells.push_back(cell(r, column));
    return result;
}

void RowStore::clear()
{
    giveSpare();
}
