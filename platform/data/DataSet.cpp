/*
 * Adapts rows held in memory to typed field access, navigation, editing and sorting for grids and
 * program code. Helper functions convert each QVariant between the form the database stores (null,
 * qlonglong, double or ISO text) and what callers ask for: text, numbers, booleans or date-times.
 * A TField holds no value of its own; it reads and writes through its dataset's currentValue and
 * setCurrentValue, which pick the edit buffer or the stored row. TDataSet keeps the store in
 * fetched order, and m_order maps each shown position to a store row, so sorting, inserting and
 * deleting only rearrange indices. Edit, Insert and Append fill m_buffer, Post hands it to the
 * subclass before touching the store, and every move first posts or drops a pending record.
 */
#include "DataSet.h"

#include "Collation.h"
#include "DataConvert.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "FloatMath.h"
#include "Form.h"
#include "Format.h"
#include "SysUtils.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

[[noreturn]] void databaseError(const QString& message)
{
    throw EDatabaseError(message);
}

// ISO text becomes a day count; any non-ISO text throws EConvertError. Other values are taken as a
// number of days.
double toDateTime(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        double result = 0;
        if (dataconvert::isoToDateTime(value.toString(), result))
            return result;
        throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(value.toString()));
    }
    return value.toDouble();
}

// "True" and "False" are matched without case after trimming, and numeric text is true when
// non-zero, so "0" is false and "-1" is true. Any other text throws EConvertError.
bool toBoolean(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        double number = 0;
        if (TryStrToFloat(text, number))
            return number != 0;
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
    }
    return value.toDouble() != 0;
}

double toFloat(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return StrToFloat(value.toString());
    case QMetaType::Bool:
        // True becomes -1, the same value storedForm writes for booleans.
        return value.toBool() ? -1 : 0;
    default:
        return value.toDouble();
    }
}

// A value read from the database as the field's kind shows it in text.
QString textOf(const FieldDef& def, const QVariant& value, bool display)
{
    // Null shows as an empty text for every kind, before any conversion that could throw.
    if (value.isNull())
        return {};
    switch (def.kind) {
    case FieldKind::Boolean:
        return toBoolean(value) ? QStringLiteral("True") : QStringLiteral("False");
    case FieldKind::DateTime: {
        double dateTime = 0;
        // Date text that is not ISO is shown as stored instead of throwing.
        if (value.typeId() == QMetaType::QString
            && !dataconvert::isoToDateTime(value.toString(), dateTime))
            return value.toString();
        if (value.typeId() != QMetaType::QString)
            dateTime = value.toDouble();
        return DateTimeToStr(dateTime);
    }
    case FieldKind::Integer:
    case FieldKind::AutoInc:
    case FieldKind::Float:
    case FieldKind::Currency:
        if (value.typeId() == QMetaType::QString)
            return value.toString();
        // The display format applies only when display is true, that is for DisplayText and
        // displayTextAt; AsString gives the plain form. With "#.00", 0.25 shows as ".25".
        if (display && !def.displayFormat.isEmpty())
            return dataconvert::formatFloat(def.displayFormat, value.toDouble());
        if (value.typeId() == QMetaType::Double)
            return FloatToStr(value.toDouble());
        return QString::number(value.toLongLong());
    case FieldKind::String:
        break;
    }
    if (value.typeId() == QMetaType::Double)
        return FloatToStr(value.toDouble());
    return value.toString();
}

// A value given to a field, in the form the database stores for its kind.
QVariant storedForm(const FieldDef& def, const QVariant& value)
{
    // Both null and, below, empty text for any kind but String become null, so clearing a numeric
    // or date field through setAsString stores no value.
    if (value.isNull())
        return {};
    const bool text = value.typeId() == QMetaType::QString;
    if (text && value.toString().isEmpty() && def.kind != FieldKind::String)
        return {};
    switch (def.kind) {
    case FieldKind::String:
        if (value.typeId() == QMetaType::Double)
            return FloatToStr(value.toDouble());
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return value.toString();
    case FieldKind::Integer:
    case FieldKind::AutoInc:
        // Text goes through StrToInt and doubles are rounded, so 2.6 is stored as 3.
        if (text)
            return qlonglong(StrToInt(value.toString()));
        if (value.typeId() == QMetaType::Double)
            return qlonglong(Round(value.toDouble()));
        if (value.typeId() == QMetaType::Bool)
            return qlonglong(value.toBool() ? -1 : 0);
        return value.toLongLong();
    case FieldKind::Float:
    case FieldKind::Currency:
        return toFloat(value);
    case FieldKind::DateTime:
        // Every date-time is stored as ISO text, whatever form it arrives in. Text already in ISO
        // form is rewritten in the normal layout; other text is read as a date by StrToDate.
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(Qt::ISODate);
        if (value.typeId() == QMetaType::QDateTime)
            return dataconvert::dateTimeToIso(fromQDateTime(value.toDateTime()));
        if (text) {
            double dateTime = 0;
            if (dataconvert::isoToDateTime(value.toString(), dateTime))
                return dataconvert::dateTimeToIso(dateTime);
            return dataconvert::dateTimeToIso(StrToDate(value.toString()));
        }
        return dataconvert::dateTimeToIso(value.toDouble());
    case FieldKind::Boolean:
        // Booleans are stored as the integers -1 and 0.
        return qlonglong(toBoolean(value) ? -1 : 0);
    }
    return value;
}

// Ranks null below any number and numbers below any text, so a sort puts nulls first and text
// last.
int typeRank(const QVariant& v)
{
    if (v.isNull())
        return 0;
    return v.typeId() == QMetaType::QString ? 2 : 1;
}

int compareValues(const QVariant& a, const QVariant& b)
{
    const int ra = typeRank(a), rb = typeRank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    // Two nulls are equal; numbers of any variant type compare as doubles.
    if (ra == 0)
        return 0;
    if (ra == 2)
        return compareJetText(a.toString(), b.toString());
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Values that tie in the sort order, compared exactly as ORDER BY breaks such ties: texts by
// their code points.
int compareExactly(const QVariant& a, const QVariant& b)
{
    // Only two texts can break a tie; any other pair stays equal and falls through to the store
    // order.
    if (typeRank(a) != 2 || typeRank(b) != 2)
        return 0;
    // Comparing UTF-8 bytes gives the same order as comparing code points. When one text is a
    // prefix of the other, the shorter one comes first.
    const QByteArray x = a.toString().toUtf8(), y = b.toString().toUtf8();
    const int c = std::memcmp(x.constData(), y.constData(), size_t(std::min(x.size(), y.size())));
    if (c != 0)
        return c < 0 ? -1 : 1;
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

} // namespace

TField::TField(TDataSet* dataSet, int index, FieldDef def)
    : m_dataSet(dataSet), m_index(index), m_def(std::move(def))
{
}

// Booleans come back as bool and date-times as QDateTime; all other kinds return the stored
// variant as it is.
QVariant TField::Value() const
{
    const QVariant v = m_dataSet->currentValue(m_index);
    if (v.isNull())
        return v;
    if (m_def.kind == FieldKind::Boolean)
        return toBoolean(v);
    if (m_def.kind == FieldKind::DateTime)
        return toQDateTime(toDateTime(v));
    return v;
}

// Every write passes through storedForm, so the buffer always holds the stored form for the
// field's kind.
void TField::setValue(const QVariant& value) { m_dataSet->setCurrentValue(m_index, storedForm(m_def, value)); }
bool TField::IsNull() const { return m_dataSet->currentValue(m_index).isNull(); }
void TField::Clear() { m_dataSet->setCurrentValue(m_index, QVariant()); }

// Reads the edit buffer while editing or inserting, otherwise the current stored row. On a closed
// dataset currentValue throws.
QString TField::AsString() const { return textOf(m_def, m_dataSet->currentValue(m_index), false); }
void TField::setAsString(const QString& text) { setValue(text); }

// Null reads as 0, text goes through StrToInt and doubles are rounded.
int TField::AsInteger() const
{
    const QVariant v = m_dataSet->currentValue(m_index);
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return StrToInt(v.toString());
    if (v.typeId() == QMetaType::Double)
        return int(Round(v.toDouble()));
    return int(v.toLongLong());
}

void TField::setAsInteger(int value) { setValue(qlonglong(value)); }

double TField::AsFloat() const
{
    const QVariant v = m_dataSet->currentValue(m_index);
    if (v.isNull())
        return 0;
    if (m_def.kind == FieldKind::DateTime)
        return toDateTime(v);
    return toFloat(v);
}

void TField::setAsFloat(double value) { setValue(value); }

double TField::AsDateTime() const
{
    const QVariant v = m_dataSet->currentValue(m_index);
    return v.isNull() ? 0 : toDateTime(v);
}

void TField::setAsDateTime(double value)
{
    // Date and text fields get ISO text directly. Any other kind goes through storedForm, so an
    // Integer field holds the rounded day count.
    if (m_def.kind == FieldKind::DateTime || m_def.kind == FieldKind::String)
        m_dataSet->setCurrentValue(m_index, dataconvert::dateTimeToIso(value));
    else
        setValue(value);
}

bool TField::AsBoolean() const
{
    const QVariant v = m_dataSet->currentValue(m_index);
    return v.isNull() ? false : toBoolean(v);
}

void TField::setAsBoolean(bool value) { setValue(value); }

QString TField::DisplayText() const { return textOf(m_def, m_dataSet->currentValue(m_index), true); }

TDataSet::TDataSet(QObject* owner, const QString& name) : QObject(owner)
{
    setObjectName(name);
}

TDataSet::~TDataSet() = default;

void TDataSet::addFieldDef(const FieldDef& def)
{
    // While open, a new definition is only recorded and takes effect at the next Open. While
    // closed it also becomes a field at once, so it can be looked up before opening.
    m_declared.push_back(def);
    if (!Active())
        m_fields.push_back(std::make_unique<TField>(this, int(m_fields.size()), def));
}

void TDataSet::setDesignActive()
{
    if (auto* module = qobject_cast<TDataModule*>(parent())) {
        // The opener may run after this dataset is destroyed; the guarded pointer then skips the
        // Open. A dataset whose parent is not a data module is not opened this way.
        QPointer<TDataSet> self(this);
        module->addOpener([self] {
            if (self)
                self->Open();
        });
    }
}

void TDataSet::setActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

void TDataSet::Open()
{
    if (Active())
        return;
    // The subclass may throw here, and the dataset then stays closed. found is the number of
    // result columns; store cells past it are hidden values.
    OpenResult result = internalOpen();
    const int found = int(result.fields.size());
    buildFields(std::move(result.fields));
    m_store = std::move(result.rows);
    if (!m_fieldColumn.empty()) {
        // Put the columns in the order of the declared fields; hidden values stay behind.
        std::vector<int> columns = m_fieldColumn;
        // Result columns that no declared field names are dropped, while hidden values follow the
        // fields. Declared B,A over a result A,B,C plus one hidden id gives columns 1,0,3, so the
        // row becomes B,A,id.
        for (int k = found; k < m_store.width(); ++k)
            columns.push_back(k);
        m_store = m_store.reordered(columns);
    }
    m_order.resize(m_store.rowCount());
    std::iota(m_order.begin(), m_order.end(), 0);
    // The state becomes Browse before sorting so that a failed sort can close the dataset again.
    // applySort reads m_current, which must index the new order.
    m_state = DataSetState::Browse;
    m_modified = false;
    m_current = m_order.empty() ? -1 : 0;
    if (!m_sort.isEmpty()) {
        try {
            applySort();
        } catch (...) {
            Close();   // a sort naming no field of the new result fails the open
            throw;
        }
    }
    // Whatever record the sort moved, an opened dataset starts at its first shown record.
    m_current = m_order.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_order.empty();
    emit dataChanged();
    emit stateChanged();
    emit currentChanged(m_current);
}

void TDataSet::buildFields(std::vector<FieldDef> found)
{
    m_fieldColumn.clear();
    m_fields.clear();
    // Without declared fields every result column becomes a field, in result order, and no
    // reordering is needed.
    if (m_declared.empty()) {
        for (auto& def : found)
            m_fields.push_back(std::make_unique<TField>(this, int(m_fields.size()), std::move(def)));
        return;
    }
    // Declared fields: each must be in the result; the rows are put in their order.
    std::vector<int> columns;
    // identity stays true only when each declared field is found at its own position in a result
    // of the same width. m_fieldColumn then stays empty and Open keeps the store as it is.
    bool identity = found.size() == m_declared.size();
    for (size_t i = 0; i < m_declared.size(); ++i) {
        int column = -1;
        for (size_t c = 0; c < found.size(); ++c)
            if (found[c].name.compare(m_declared[i].name, Qt::CaseInsensitive) == 0) {
                column = int(c);
                break;
            }
        // Before throwing, the declared fields are restored and the subclass is closed, so the
        // dataset looks as it did when closed.
        if (column < 0) {
            for (size_t k = 0; k < m_declared.size(); ++k)
                m_fields.push_back(std::make_unique<TField>(this, int(k), m_declared[k]));
            internalClose();
            databaseError(QStringLiteral("%1: Field '%2' not found")
                              .arg(objectName(), m_declared[i].name));
        }
        identity = identity && column == int(i);
        columns.push_back(column);
    }
    for (size_t i = 0; i < m_declared.size(); ++i) {
        FieldDef def = m_declared[i];
        // A field is read-only if it was declared so or the result marks its column so. Its origin
        // always comes from the result.
        def.readOnly = def.readOnly || found[columns[i]].readOnly;
        def.origin = found[columns[i]].origin;
        m_fields.push_back(std::make_unique<TField>(this, int(i), def));
    }
    if (!identity)
        m_fieldColumn = columns;
}

void TDataSet::Close()
{
    if (!Active())
        return;
    // Listeners hear closing while the rows and fields are still there.
    emit closing();
    m_state = DataSetState::Inactive;
    m_modified = false;
    internalClose();
    m_store.clear();
    m_order.clear();
    m_buffer.clear();
    m_current = -1;
    m_insertRow = -1;
    m_bof = m_eof = true;
    // The result's fields are replaced by the declared ones, which stay reachable while closed.
    m_fields.clear();
    for (size_t k = 0; k < m_declared.size(); ++k)
        m_fields.push_back(std::make_unique<TField>(this, int(k), m_declared[k]));
    emit dataChanged();
    emit stateChanged();
    emit currentChanged(-1);
}

TField* TDataSet::Fields(int index) const
{
    // Throws EListError for an index outside 0 to FieldCount()-1.
    if (index < 0 || index >= FieldCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_fields[index].get();
}

TField* TDataSet::FindField(const QString& name) const
{
    for (const auto& field : m_fields)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const
{
    if (TField* field = FindField(name))
        return field;
    // The dataset's name prefixes the message only when it has one, as in "Members: Field 'X' not
    // found".
    const QString prefix = objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ");
    databaseError(QStringLiteral("%1Field '%2' not found").arg(prefix, name));
}

QStringList TDataSet::fieldNames() const
{
    QStringList names;
    for (const auto& field : m_fields)
        names << field->FieldName();
    return names;
}

void TDataSet::checkActive() const
{
    if (!Active())
        databaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// Leaving a record writes a changed one and drops an unchanged insert or edit. A record the
// database refused is written only by Post: leaving it drops it.
void TDataSet::checkBrowseOrPost()
{
    checkActive();
    // A Post that throws here escapes and aborts the move, so the current record does not change.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        if (m_modified && !m_refused)
            Post();
        else
            Cancel();
    }
}

void TDataSet::moveTo(int row)
{
    m_current = row;
    emit currentChanged(row);
}

void TDataSet::First()
{
    checkBrowseOrPost();
    moveTo(m_order.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_order.empty();
}

void TDataSet::Next()
{
    checkBrowseOrPost();
    // At the last record Next does not move and only sets Eof. Bof is cleared only by an actual
    // move.
    if (m_current + 1 < int(m_order.size())) {
        moveTo(m_current + 1);
        m_bof = false;
    } else {
        // Prior at the first record mirrors this: it only sets Bof.
        m_eof = true;
    }
}

void TDataSet::Prior()
{
    checkBrowseOrPost();
    if (m_current > 0) {
        moveTo(m_current - 1);
        m_eof = false;
    } else {
        m_bof = true;
    }
}

void TDataSet::Last()
{
    checkBrowseOrPost();
    // On an empty dataset this moves to -1, with both Bof and Eof set.
    moveTo(int(m_order.size()) - 1);
    m_eof = true;
    m_bof = m_order.empty();
}

void TDataSet::MoveBy(int distance)
{
    checkBrowseOrPost();
    if (m_order.empty())
        return;
    // The target is clamped to the records. With 5 records at row 3, MoveBy(4) goes to row 4 and
    // sets Eof, because 3+4 reaches past the end.
    const int target = std::clamp(m_current + distance, 0, int(m_order.size()) - 1);
    m_bof = distance < 0 && m_current + distance < 0;
    m_eof = distance > 0 && m_current + distance >= int(m_order.size());
    if (target != m_current)
        moveTo(target);
}

int TDataSet::RecordCount() const
{
    return int(m_order.size());
}

int TDataSet::RecNo() const
{
    // A record being inserted is numbered by where it will stand, not by the record current before
    // it.
    if (m_state == DataSetState::Insert)
        return m_insertRow + 1;
    return m_current + 1;
}

void TDataSet::setRecNo(int recNo)
{
    checkBrowseOrPost();
    if (m_order.empty())
        return;
    // Numbers out of range are clamped, so 0 or less gives the first record and too large a number
    // gives the last.
    const int target = std::clamp(recNo - 1, 0, int(m_order.size()) - 1);
    m_bof = m_eof = false;
    if (target != m_current)
        moveTo(target);
}

int TDataSet::visibleRowCount() const
{
    return int(m_order.size()) + (m_state == DataSetState::Insert ? 1 : 0);
}

int TDataSet::currentRow() const
{
    return m_state == DataSetState::Insert ? m_insertRow : m_current;
}

bool TDataSet::CanModify() const
{
    return false;
}

void TDataSet::Edit()
{
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    // Editing an empty dataset starts an insert instead.
    if (m_order.empty()) {
        Insert();
        return;
    }
    if (!CanModify())
        databaseError(QStringLiteral("Cannot modify a read-only dataset"));
    // The buffer copies the whole stored row, hidden values included, so internalPost sees the row
    // id.
    m_buffer = m_store.row(m_order[m_current]);
    m_state = DataSetState::Edit;
    m_modified = false;
    m_refused = false;
    m_changed.assign(m_fields.size(), false);
    emit stateChanged();
}

void TDataSet::Insert()
{
    checkBrowseOrPost();
    if (!CanModify())
        databaseError(QStringLiteral("Cannot modify a read-only dataset"));
    // The buffer is wide enough for hidden values as well as fields. A store that has no columns
    // yet gives just the fields.
    m_buffer.assign(std::max(size_t(m_store.width()), m_fields.size()), QVariant());
    // The new record goes before the current one; on an empty dataset, where m_current is -1, it
    // goes at row 0.
    m_insertRow = std::max(m_current, 0);
    m_state = DataSetState::Insert;
    m_modified = false;
    m_refused = false;
    m_changed.assign(m_fields.size(), false);
    m_eof = m_bof = false;
    emit dataChanged();
    emit stateChanged();
    emit currentChanged(m_insertRow);
}

void TDataSet::Append()
{
    Insert();
    // Moves the pending record to the end and signals again so grids redraw it there.
    m_insertRow = int(m_order.size());
    emit dataChanged();
    emit currentChanged(m_insertRow);
}

void TDataSet::Post()
{
    checkActive();
    if (m_state == DataSetState::Edit) {
        if (m_modified) {
            try {
                // The subclass gets the stored row as the old values. If it throws, the record
                // stays in Edit with its values and is marked refused.
                internalPost(false, m_store.row(m_order[m_current]), m_buffer);
            } catch (...) {
                m_refused = true;
                throw;
            }
            m_store.setRow(m_order[m_current], m_buffer);
        }
        m_buffer.clear();
        m_state = DataSetState::Browse;
        m_modified = false;
        emit stateChanged();
        emit rowChanged(m_current);
    } else if (m_state == DataSetState::Insert) {
        try {
            internalPost(true, {}, m_buffer);
        } catch (...) {
            m_refused = true;
            throw;
        }
        const int at = m_insertRow;
        // A store that has no columns yet is created with the buffer's width, so the first
        // appended row fits.
        if (m_store.width() == 0)
            m_store = RowStore(int(m_buffer.size()));
        // The row is appended to the store and its index placed at the insert position. No sort is
        // applied again, so the record stays where it was inserted.
        m_order.insert(m_order.begin() + at, m_store.appendRow(m_buffer));
        m_buffer.clear();
        m_state = DataSetState::Browse;
        m_modified = false;
        m_insertRow = -1;
        m_current = at;
        m_bof = m_eof = false;
        emit dataChanged();
        emit stateChanged();
        emit currentChanged(m_current);
    }
}

void TDataSet::Cancel()
{
    if (m_state == DataSetState::Edit) {
        m_buffer.clear();
        m_state = DataSetState::Browse;
        m_modified = false;
        emit stateChanged();
        emit rowChanged(m_current);
    } else if (m_state == DataSetState::Insert) {
        m_buffer.clear();
        m_state = DataSetState::Browse;
        m_modified = false;
        m_insertRow = -1;
        // After a cancelled insert the current record stays where it was, or -1 when the dataset
        // is empty.
        m_current = std::min(m_current, int(m_order.size()) - 1);
        emit dataChanged();
        emit stateChanged();
        emit currentChanged(m_current);
    }
}

void TDataSet::Delete()
{
    checkActive();
    if (m_state == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_order.empty())
        databaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    if (!CanModify())
        databaseError(QStringLiteral("Cannot modify a read-only dataset"));
    if (m_state == DataSetState::Edit)
        Cancel();
    // The subclass deletes first. If it throws, the record stays in both the store and the order.
    internalDelete(m_store.row(m_order[m_current]));
    // Only the order loses the record; its row remains in the store.
    m_order.erase(m_order.begin() + m_current);
    // The record that followed is current; after the last one there is none to follow.
    if (m_current >= int(m_order.size())) {
        m_current = int(m_order.size()) - 1;
        m_eof = true;
    }
    // Deleting the last of 3 records leaves row 1 current with Eof set. Deleting the only record
    // leaves row -1 with both Bof and Eof set.
    m_bof = m_order.empty() || m_current == 0;
    if (m_order.empty())
        m_eof = true;
    emit dataChanged();
    emit currentChanged(m_current);
}

void TDataSet::reopenKeepingInput(int keyColumn)
{
    const DataSetState state = m_state;
    if (state != DataSetState::Edit && state != DataSetState::Insert) {
        // Outside an edit the dataset is simply reopened at the same record number. Record 1 needs
        // no move, because Open already stands there.
        const int recNo = RecNo();
        Close();
        Open();
        if (recNo > 1)
            setRecNo(recNo);
        return;
    }
    const std::vector<QVariant> input = m_buffer;
    const std::vector<bool> changed = m_changed;
    const bool modified = m_modified, refused = m_refused;
    // Only an edit has a key to look for; an insert always comes back as an insert.
    const QVariant key = state == DataSetState::Edit && keyColumn < int(input.size()) ? input[keyColumn] : QVariant();
    const int place = state == DataSetState::Insert ? m_insertRow : m_current;
    m_state = DataSetState::Browse;   // the input is kept aside, not dropped
    Close();
    Open();

    int found = -1;
    // The first record whose key column compares equal under the sort comparison becomes the
    // edited record again.
    for (int r = 0; !key.isNull() && r < int(m_order.size()) && found < 0; ++r)
        if (compareValues(m_store.value(m_order[r], keyColumn), key) == 0)
            found = r;
    if (found >= 0) {
        // The record as the file holds it now, with the fields the user set on top.
        m_current = found;
        m_buffer = m_store.row(m_order[found]);
        for (size_t f = 0; f < changed.size() && f < m_buffer.size(); ++f)
            if (changed[f])
                m_buffer[f] = input[f];
        m_state = DataSetState::Edit;
    } else {
        m_buffer = input;
        m_buffer.resize(std::max(size_t(m_store.width()), m_fields.size()));
        // The record kept as new drops its old row id, so it is written as a separate record.
        if (keyColumn >= 0 && keyColumn < int(m_buffer.size()))
            m_buffer[keyColumn] = QVariant();
        // The insert position is clamped to the new record count, which may have shrunk.
        m_insertRow = std::clamp(place, 0, int(m_order.size()));
        m_state = DataSetState::Insert;
    }
    // An edited record kept as a new one holds the user's whole record.
    const bool whole = state == DataSetState::Edit && m_state == DataSetState::Insert;
    m_changed = whole ? std::vector<bool>(m_fields.size(), true) : changed;
    m_changed.resize(m_fields.size(), false);
    m_modified = modified;
    m_refused = refused;
    m_bof = m_eof = false;
    emit dataChanged();
    emit stateChanged();
    emit currentChanged(currentRow());
}

// Without a subclass writer every post is refused, so Post marks the record refused and rethrows.
void TDataSet::internalPost(bool, const std::vector<QVariant>&, std::vector<QVariant>&)
{
    databaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDataSet::internalDelete(const std::vector<QVariant>&)
{
    databaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

void TDataSet::setSort(const QString& sort)
{
    if (Active())
        checkBrowseOrPost();
    // If the new text names a field the dataset lacks, the previous sort text is restored. A
    // failed sort can leave m_order partly rearranged, because the parsing throws before
    // std::stable_sort runs.
    const QString previous = m_sort;
    m_sort = sort.trimmed();
    if (!Active())
        return;
    try {
        applySort();
    } catch (...) {
        m_sort = previous;
        throw;
    }
    emit dataChanged();
    emit currentChanged(m_current);
}

void TDataSet::applySort()
{
    struct Key {
        int field;
        bool descending;
    };
    std::vector<Key> keys;
    for (const QString& part : m_sort.split(u',', Qt::SkipEmptyParts)) {
        // "Member Name DESC" splits into three words. The trailing ASC or DESC is removed only
        // when more words precede it, so a field named "Desc" alone still works.
        QStringList words = part.simplified().split(u' ');
        bool descending = false;
        if (words.size() > 1) {
            const QString order = words.last().toUpper();
            if (order == QLatin1String("DESC") || order == QLatin1String("ASC")) {
                descending = order == QLatin1String("DESC");
                words.removeLast();
            }
        }
        QString name = words.join(u' ');
        // Brackets are stripped, so "[Join Date] DESC" names the field Join Date.
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        // An unknown name throws from FieldByName. A field's index is also its store column,
        // because Open put the columns in field order.
        keys.push_back({FieldByName(name)->Index(), descending});
    }
    // The store row of the current record is kept so the same record can be found again after
    // sorting.
    const int currentRow = m_current >= 0 ? m_order[m_current] : -1;
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        for (const Key& key : keys) {
            const int c = compareValues(m_store.value(a, key.field), m_store.value(b, key.field));
            if (c != 0)
                return key.descending ? c > 0 : c < 0;
        }
        // Rows that tie are ordered by the exact values of the same keys, as ORDER BY does.
        for (const Key& key : keys) {
            const int c = compareExactly(m_store.value(a, key.field), m_store.value(b, key.field));
            if (c != 0)
                return key.descending ? c > 0 : c < 0;
        }
        // Stable sorting plus this last tie-break gives equal rows a fixed order, whatever the
        // sort text.
        return a < b;   // the store keeps the fetched order
    });
    m_current = currentRow < 0 ? -1 : int(std::find(m_order.begin(), m_order.end(), currentRow) - m_order.begin());
}

QVariant TDataSet::currentValue(int field) const
{
    checkActive();
    // While editing or inserting, every field reads from the buffer. A browsing dataset with no
    // record reads null.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return m_buffer[field];
    if (m_current < 0)
        return {};
    return m_store.value(m_order[m_current], field);
}

void TDataSet::setCurrentValue(int field, const QVariant& value)
{
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        databaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (m_fields[field]->ReadOnly())
        databaseError(QStringLiteral("Field '%1' cannot be modified").arg(m_fields[field]->FieldName()));
    m_buffer[field] = value;
    m_modified = true;
    // Any change clears the refusal, so leaving the record afterwards posts it again.
    m_refused = false;
    if (field < int(m_changed.size()))
        m_changed[field] = true;
    emit rowChanged(currentRow());
}

QVariant TDataSet::valueAt(int row, int field) const
{
    if (!Active() || field < 0 || field >= FieldCount())
        return {};
    if (m_state == DataSetState::Insert) {
        // While inserting, the grid sees one extra row. With the insert at row 2, grid row 3 reads
        // record 2.
        if (row == m_insertRow)
            return m_buffer[field];
        if (row > m_insertRow)
            --row;
    } else if (m_state == DataSetState::Edit && row == m_current) {
        return m_buffer[field];
    }
    if (row < 0 || row >= int(m_order.size()))
        return {};
    return m_store.value(m_order[row], field);
}

QString TDataSet::displayTextAt(int row, int field) const
{
    if (field < 0 || field >= FieldCount())
        return {};
    const QVariant value = valueAt(row, field);
    try {
        return textOf(m_fields[field]->def(), value, true);
    } catch (const Exception&) {
        // A conversion that throws EConvertError or another Exception does not reach the grid.
        return value.toString();   // a value its column's kind cannot read is shown as stored
    }
}

// Uses the same rule as displayTextAt, but for a value held outside any dataset.
QString fieldDisplayText(const FieldDef& def, const QVariant& value)
{
    try {
        return textOf(def, value, true);
    } catch (const Exception&) {
        return value.toString();
    }
}
