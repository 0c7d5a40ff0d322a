#include "RowStore.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include <sys/mman.h>

namespace {

// A buffer past this size holds a large result; it is then reserved at once for a far larger
// one. Reserved pages that are never touched cost no memory, so the buffer is not moved again
// as the result grows, and its pages are touched once instead of once per move.
constexpr size_t largeBytes = size_t(1) << 20;
constexpr size_t largeReserve = size_t(64) << 20;

// Large pages for a large buffer: touching it first then faults once per 2 MiB, not once
// per 4 KiB, which is most of the cost of a large fetch into fresh memory.
void adviseLargePages(const void* data, size_t bytes)
{
    constexpr std::uintptr_t page = std::uintptr_t(2) << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + bytes) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

template <typename Buffer>
void makeRoom(Buffer& buffer, size_t more)
{
    const size_t needed = buffer.size() + more;
    using Item = typename Buffer::value_type;
    if (needed <= buffer.capacity() || needed * sizeof(Item) < largeBytes)
        return;   // room enough, or small: the buffer grows as usual
    buffer.reserve(std::max(needed * 2, largeReserve / sizeof(Item)));
    adviseLargePages(buffer.data(), buffer.capacity() * sizeof(Item));
}

} // namespace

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

void RowStore::push(const Cell& c)
{
    makeRoom(m_cells, 1);
    m_cells.push_back(c);
}

void RowStore::addInteger(std::int64_t value)
{
    Cell c;
    c.kind = Kind::Integer;
    c.integer = value;
    push(c);
}

void RowStore::addFloat(double value)
{
    Cell c;
    c.kind = Kind::Float;
    c.floating = value;
    push(c);
}

void RowStore::addText(const char* utf8, int bytes)
{
    Cell c;
    c.kind = Kind::Text;
    c.offset = m_text.size();
    c.length = std::uint32_t(bytes);
    makeRoom(m_text, size_t(bytes));
    m_text.append(utf8, size_t(bytes));
    push(c);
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
        makeRoom(m_text, size_t(utf8.size()));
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
    makeRoom(m_cells, size_t(m_width));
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
