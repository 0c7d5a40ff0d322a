#include "AccessReader.h"

#include "AccessValue.h"
#include "Exceptions.h"

#include <QDir>
#include <QFileInfo>

#include <mdbtools.h>

#include <algorithm>
#include <cstdio>

namespace accessdb {

namespace {

// The row offsets in a page carry flags in their top bits.
constexpr int offsetMask = 0x1fff;
// A memo or OLE value starts with a 12-byte reference to where its bytes lie.
constexpr int longValueHeader = MDB_MEMO_OVERHEAD;
// The list of a file's objects is a table whose layout is always on this page.
constexpr int catalogPage = 2;

ColumnType columnType(int code, bool& known)
{
    known = true;
    switch (code) {
    case MDB_BOOL: return ColumnType::YesNo;
    case MDB_BYTE: return ColumnType::Byte;
    case MDB_INT: return ColumnType::Integer;
    case MDB_LONGINT: return ColumnType::Long;
    case MDB_MONEY: return ColumnType::Currency;
    case MDB_FLOAT: return ColumnType::Single;
    case MDB_DOUBLE: return ColumnType::Double;
    case MDB_DATETIME: return ColumnType::DateTime;
    case MDB_BINARY: return ColumnType::Binary;
    case MDB_TEXT: return ColumnType::Text;
    case MDB_OLE: return ColumnType::OleObject;
    case MDB_MEMO: return ColumnType::Memo;
    case MDB_REPID: return ColumnType::ReplicationId;
    case MDB_NUMERIC: return ColumnType::Decimal;
    case MDB_COMPLEX: return ColumnType::Complex;
    default: known = false; return ColumnType::Binary;
    }
}

} // namespace

struct AccessReader::Library {
    MdbHandle* mdb = nullptr;
    MdbTableDef* def = nullptr;
    std::vector<MdbCatalogEntry*> entries;
};

AccessReader::AccessReader(const QString& path) : m_path(path), d(std::make_unique<Library>()), m_chunk(1 << 16)
{
    d->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!d->mdb)
        fail(QStringLiteral("it is not an Access database or it is damaged"));
    // The file is made of whole pages; one cut short has lost its end.
    if (QFileInfo(path).size() % d->mdb->fmt->pg_size != 0)
        fail(QStringLiteral("it ends in the middle of a page; the file is cut short"));
    if (!mdb_read_catalog(d->mdb, MDB_TABLE))
        fail(QStringLiteral("its list of tables cannot be read; the file is damaged"));
    checkCatalogue();
    for (unsigned i = 0; i < d->mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(d->mdb->catalog, i));
        if (mdb_is_user_table(entry)) {
            d->entries.push_back(entry);
            m_tableNames << QString::fromUtf8(entry->object_name);
        }
    }
}

// The library stops reading its list of objects at the first page or row it cannot read,
// without a word, and a file whose list cannot be read at all looks like one without tables.
// The list is a table itself, at a fixed page, whose header counts its rows: every one of
// them must be there.
void AccessReader::checkCatalogue()
{
    MdbCatalogEntry list {};
    list.mdb = d->mdb;
    list.object_type = MDB_TABLE;
    list.table_pg = catalogPage;
    std::snprintf(list.object_name, sizeof list.object_name, "MSysObjects");
    MdbTableDef* def = mdb_read_table(&list);
    if (!def || !mdb_read_columns(def)) {
        if (def)
            mdb_free_tabledef(def);
        fail(QStringLiteral("its list of tables cannot be read; the file is damaged"));
    }
    mdb_rewind_table(def);
    qint64 found = 0;
    while (mdb_fetch_row(def))
        ++found;
    const qint64 counted = def->num_rows;
    mdb_free_tabledef(def);
    if (found != counted || found == 0)
        fail(QStringLiteral("its list of tables cannot be read whole (%1 entries found, %2 counted); the file is "
                            "damaged").arg(found).arg(counted));
}

AccessReader::~AccessReader()
{
    if (d->def)
        mdb_free_tabledef(d->def);
    if (d->mdb)
        mdb_close(d->mdb);
}

QString AccessReader::formatName() const
{
    switch (d->mdb->f->jet_version) {
    case MDB_VER_JET3: return QStringLiteral("Jet 3");
    case MDB_VER_JET4: return QStringLiteral("Jet 4");
    case MDB_VER_ACCDB_2007: return QStringLiteral("ACE 12");
    case MDB_VER_ACCDB_2010: return QStringLiteral("ACE 14");
    case MDB_VER_ACCDB_2013: return QStringLiteral("ACE 15");
    case MDB_VER_ACCDB_2016: return QStringLiteral("ACE 16");
    default: return QStringLiteral("ACE 17");
    }
}

[[noreturn]] void AccessReader::fail(const QString& what) const
{
    QString where = QDir::toNativeSeparators(m_path);
    QString message = QStringLiteral("Cannot read the Access file '%1'").arg(where);
    if (d->def)
        message += QStringLiteral(", table '%1'").arg(m_table.name);
    throw EOleException(message + QStringLiteral(": ") + what + u'.');
}

[[noreturn]] void AccessReader::failColumn(int column, const QString& what) const
{
    fail(QStringLiteral("column '%1': %2").arg(m_table.columns[column].name, what));
}

void AccessReader::openTable(int index)
{
    if (d->def) {
        mdb_free_tabledef(d->def);
        d->def = nullptr;
    }
    m_table = {};
    m_table.name = m_tableNames.value(index);
    d->def = mdb_read_table(d->entries.at(index));
    if (d->def && !mdb_read_columns(d->def)) {
        mdb_free_tabledef(d->def);
        d->def = nullptr;
    }
    if (!d->def) {
        fail(QStringLiteral("table '%1': its layout cannot be read; the file is damaged").arg(m_table.name));
    }
    mdb_read_indices(d->def);
    readLayout();
    mdb_rewind_table(d->def);
}

void AccessReader::readLayout()
{
    m_table.rowCount = d->def->num_rows;
    for (unsigned c = 0; c < d->def->num_cols; ++c) {
        const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(d->def->columns, c));
        AccessColumn column;
        column.name = QString::fromUtf8(col->name);
        bool known = false;
        column.type = columnType(col->col_type, known);
        column.autoNumber = col->is_long_auto;
        if (col->props) {
            const char* required = mdb_col_get_prop(col, "Required");
            column.required = required && qstrcmp(required, "yes") == 0;
            if (const char* value = mdb_col_get_prop(col, "DefaultValue"))
                column.defaultValue = QString::fromUtf8(value);
        }
        m_table.columns.push_back(column);
        if (!known)
            failColumn(int(c), QStringLiteral("its type (code %1) is not one Access files hold").arg(col->col_type));
    }
    for (unsigned i = 0; d->def->indices && i < d->def->indices->len; ++i) {
        const auto* idx = static_cast<MdbIndex*>(g_ptr_array_index(d->def->indices, i));
        // Type 2 entries only mirror the other side of a relationship.
        if (idx->index_type == 2 || idx->num_keys == 0)
            continue;
        AccessIndex index;
        index.name = QString::fromUtf8(idx->name);
        index.primaryKey = idx->index_type == 1;
        index.unique = index.primaryKey || (idx->flags & MDB_IDX_UNIQUE);
        for (unsigned k = 0; k < idx->num_keys && k < MDB_MAX_IDX_COLS; ++k) {
            const int column = idx->key_col_num[k] - 1;
            if (column < 0 || column >= int(m_table.columns.size()))
                fail(QStringLiteral("index '%1' names a column the table does not have").arg(index.name));
            index.columns.push_back(column);
        }
        m_table.indexes.push_back(index);
    }
}

bool AccessReader::nextRow(std::vector<QVariant>& values)
{
    if (!mdb_fetch_row(d->def))
        return false;
    // The row just fetched is the one before the table's cursor, on the page in pg_buf.
    int start = 0;
    size_t size = 0;
    if (mdb_find_row(d->mdb, int(d->def->cur_row) - 1, &start, &size) != 0)
        fail(QStringLiteral("a row cannot be found; the file is damaged"));
    start &= offsetMask;
    const int columnCount = int(m_table.columns.size());
    std::vector<MdbField> fields(columnCount);
    const int cracked = mdb_crack_row(d->def, start, size, fields.data());
    if (cracked < 0)
        fail(QStringLiteral("a row cannot be read; the file is damaged"));
    // A row written before a column was added holds fewer fields; the rest stay null.
    fields.resize(std::min(cracked, columnCount));

    values.assign(columnCount, QVariant());
    const int pageSize = int(d->mdb->fmt->pg_size);
    for (const MdbField& field : fields) {
        const int c = field.colnum;
        if (c < 0 || c >= columnCount)
            fail(QStringLiteral("a row holds a column the table does not have; the file is damaged"));
        const ColumnType type = m_table.columns[c].type;
        // A yes/no value lives in the row's null mask: set means yes.
        if (type == ColumnType::YesNo) {
            values[c] = qlonglong(field.is_null ? 0 : -1);
            continue;
        }
        if (field.is_null)
            continue;
        if (field.start < 0 || field.siz < 0 || field.start + field.siz > pageSize)
            failColumn(c, QStringLiteral("a value lies outside its page; the file is damaged"));
        if (type == ColumnType::Memo || type == ColumnType::OleObject)
            values[c] = longValue(c, field.start, field.siz);
        else if (type == ColumnType::Text)
            values[c] = textValue(d->mdb->pg_buf + field.start, field.siz);
        else
            values[c] = fixedValue(c, field.start, field.siz);
    }
    return true;
}

QVariant AccessReader::fixedValue(int column, int start, int size) const
{
    const ColumnType type = m_table.columns[column].type;
    if (type == ColumnType::Decimal) {
        if (size < 17)   // a sign byte and four 32-bit words
            failColumn(column, QStringLiteral("a value is shorter than its type; the file is damaged"));
        const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(d->def->columns, column));
        char* text = mdb_numeric_to_string(d->mdb, start, col->col_scale, col->col_prec);
        bool ok = false;
        const double value = QString::fromUtf8(text).toDouble(&ok);
        g_free(text);
        if (!ok)
            failColumn(column, QStringLiteral("a decimal value cannot be read"));
        return value;
    }
    QVariant value;
    QString why;
    if (!accessvalue::fixedValue(type, d->mdb->pg_buf + start, size, value, why))
        failColumn(column, why);
    return value;
}

QVariant AccessReader::textValue(const unsigned char* data, int size) const
{
    // Compressed Jet 4 text widens to at most three UTF-8 bytes per stored byte.
    m_text.assign(size_t(size) * 3 + 8, '\0');
    mdb_unicode2ascii(d->mdb, reinterpret_cast<const char*>(data), size, m_text.data(), m_text.size() - 1);
    return QString::fromUtf8(m_text.data());
}

// A memo or OLE value: the library follows its pages; the 12-byte reference in the row says
// how long it is, so a value cut short by damage is told apart from an empty one.
QVariant AccessReader::longValue(int column, int start, int size)
{
    if (size < longValueHeader)
        failColumn(column, QStringLiteral("a long value has no reference; the file is damaged"));
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(d->def->columns, column));
    const quint32 declared = quint32(mdb_get_int32(d->mdb->pg_buf, start)) & 0x00ffffff;
    memcpy(m_chunk.data(), d->mdb->pg_buf + start, longValueHeader);
    col->cur_value_start = start;
    col->cur_value_len = size;
    col->bind_ptr = m_chunk.data();
    size_t length = 0;
    void* bytes = mdb_ole_read_full(d->mdb, col, &length);
    col->bind_ptr = nullptr;
    // A page may hold a few bytes past the value; fewer than the reference says is damage.
    const QByteArray raw(static_cast<const char*>(bytes), qsizetype(std::min<size_t>(length, declared)));
    free(bytes);
    if (length < declared)
        failColumn(column, QStringLiteral("a long value is cut short; the file is damaged"));
    if (m_table.columns[column].type == ColumnType::OleObject)
        return raw;
    m_text.assign(size_t(raw.size()) * 3 + 8, '\0');
    mdb_unicode2ascii(d->mdb, raw.constData(), size_t(raw.size()), m_text.data(), m_text.size() - 1);
    return QString::fromUtf8(m_text.data());
}

} // namespace accessdb
