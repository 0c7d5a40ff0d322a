/*
 * Holds the rows of a listing for the grid and lets the grid pull more lazily. append() either
 * replaces everything with a model reset (the first batch) or adds rows at the end with an insert
 * notification. When the grid reaches the end, fetchMore() asks once through wantMore, and m_asked
 * blocks repeat requests until append() or endEarly() answers. m_done marks that no more rows
 * exist.
 */
#include "ResultModel.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

ResultModel::ResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_columns.clear();
    // An emptied model counts as done, so the grid asks for nothing.
    m_done = true;
    m_asked = false;
    endResetModel();
}

void ResultModel::append(querysession::RowBatch rows, bool first, bool done)
{
    if (first) {
        beginResetModel();
        m_rows.clear();
        m_columns = rows.columns();
        m_rows.append(std::move(rows));
        m_done = done;
        m_asked = false;
        endResetModel();
        return;
    }
    // Cleared even for an empty batch, so a listing that is not done can be asked for again.
    m_asked = false;
    m_done = done;
    const int count = rows.rowCount();
    // An empty batch inserts nothing, though it may still have set m_done.
    if (count == 0)
        return;
    // A column's kind settles with its first value, which may come in a later batch.
    m_columns = rows.columns();
    // For example, with 100 rows held and 50 arriving, rows 100 to 149 are announced.
    const int from = int(m_rows.rowCount());
    beginInsertRows({}, from, from + count - 1);
    m_rows.append(std::move(rows));
    endInsertRows();
}

void ResultModel::endEarly()
{
    m_asked = false;
    m_done = true;
}

QStringList ResultModel::columnNames() const
{
    QStringList names;
    for (const querysession::ResultColumn& column : m_columns)
        names.append(column.name);
    return names;
}

int ResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.rowCount());
}

int ResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // NULL is looked up once per call, because it changes the display text, the colour and the
    // font.
    const bool null = m_rows.isNull(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        return null ? QStringLiteral("NULL") : m_rows.text(index.row(), index.column());
    case Qt::ForegroundRole:
        if (null)
            return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    case Qt::FontRole:
        if (null) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        // The alignment follows the column's kind, so every cell in a column is aligned the same
        // way.
        if (m_columns[size_t(index.column())].rightAligned())
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < int(m_columns.size()) ? m_columns[size_t(section)].name : QVariant();
    // Rows are numbered from 1 in the vertical header.
    return section + 1;
}

bool ResultModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_done && !m_asked;
}

void ResultModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // Set before wantMore is called, so that repeated canFetchMore() checks from the view return
    // false until the answer comes.
    m_asked = true;
    if (wantMore)
        wantMore();
}
