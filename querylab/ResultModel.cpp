#include "ResultModel.h"

#include "DataConvert.h"
#include "DateUtils.h"
#include "Format.h"

#include <QBrush>
#include <QFont>
#include <QPalette>
#include <QApplication>

#include <algorithm>

namespace {

bool numericKind(FieldKind kind)
{
    return kind == FieldKind::Integer || kind == FieldKind::AutoInc || kind == FieldKind::Float
           || kind == FieldKind::Currency;
}

QString numberText(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double)
        return FloatToStr(value.toDouble());
    return value.toString();
}

} // namespace

ResultModel::ResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultModel::clear()
{
    beginResetModel();
    m_names.clear();
    m_kinds.clear();
    m_batches.clear();
    m_starts.clear();
    m_rows = 0;
    m_done = true;
    m_asked = false;
    endResetModel();
}

void ResultModel::begin(const QStringList& names, const std::vector<FieldKind>& kinds)
{
    beginResetModel();
    m_names = names;
    m_kinds = kinds;
    m_batches.clear();
    m_starts.clear();
    m_rows = 0;
    m_done = false;
    m_asked = true;   // the first rows are on their way
    endResetModel();
}

void ResultModel::append(std::shared_ptr<RowStore> rows, bool done)
{
    m_asked = false;
    m_done = done;
    const int count = rows ? rows->rowCount() : 0;
    if (count > 0) {
        beginInsertRows({}, m_rows, m_rows + count - 1);
        m_starts.push_back(m_rows);
        m_batches.push_back(std::move(rows));
        m_rows += count;
        endInsertRows();
    }
}

void ResultModel::endEarly()
{
    m_asked = false;
    m_done = true;
}

const RowStore* ResultModel::batchOf(int row, int* inBatch) const
{
    if (row < 0 || row >= m_rows)
        return nullptr;
    const auto at = std::upper_bound(m_starts.begin(), m_starts.end(), row) - 1;
    *inBatch = row - *at;
    return m_batches[size_t(at - m_starts.begin())].get();
}

QVariant ResultModel::value(int row, int column) const
{
    int inBatch = 0;
    const RowStore* batch = batchOf(row, &inBatch);
    if (!batch || column < 0 || column >= batch->width())
        return {};
    return batch->value(inBatch, column);
}

QString ResultModel::text(int row, int column) const
{
    const QVariant value = this->value(row, column);
    if (value.isNull())
        return {};
    switch (m_kinds[size_t(column)]) {
    case FieldKind::Boolean:
        if (value.typeId() == QMetaType::QString)
            return value.toString();
        return value.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case FieldKind::DateTime: {
        double dateTime = 0;
        if (value.typeId() == QMetaType::QString)
            return dataconvert::isoToDateTime(value.toString(), dateTime) ? DateTimeToStr(dateTime) : value.toString();
        return DateTimeToStr(value.toDouble());
    }
    default:
        return numberText(value);
    }
}

int ResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant ResultModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant value = this->value(index.row(), index.column());
        return value.isNull() ? QStringLiteral("NULL") : text(index.row(), index.column());
    }
    case Qt::ForegroundRole:
        if (value(index.row(), index.column()).isNull())
            return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return {};
    case Qt::FontRole:
        if (value(index.row(), index.column()).isNull()) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole: {
        const QVariant value = this->value(index.row(), index.column());
        const bool number = value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Double;
        if (number && m_kinds[size_t(index.column())] != FieldKind::Boolean)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (value.isNull() && numericKind(m_kinds[size_t(index.column())]))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_names.size() ? m_names[section] : QVariant();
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
    m_asked = true;
    if (wantMore)
        wantMore();
}
