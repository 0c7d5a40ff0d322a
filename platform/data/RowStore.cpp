#include "RowStore.h"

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
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_text.clear();
    m_text.shrink_to_fit();
}
