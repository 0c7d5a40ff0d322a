#pragma once

#include "RowStore.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class TDataSet;

// The kinds of value a field holds. The layer reads a column's kind from its declared
// type (TEXT, INTEGER, DATETIME, YESNO, ...) or, for a computed column, from its values.
enum class FieldKind { String, Integer, AutoInc, Float, Currency, DateTime, Boolean };

enum class DataSetState { Inactive, Browse, Edit, Insert };

// The description of a field: what a dataset declares at design (name, kind, display
// format), or what it found in the result of its statement.
struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::String;
    QString displayFormat;   // "#.00" for a floating-point field; empty: the plain form
    bool readOnly = false;
    QString origin;          // the table column it comes from, when it can be written
};

// One column of a dataset, read and written at the dataset's current record. Values are
// held as QVariant: null, qlonglong, double, bool, or QString (dates as ISO-8601 text,
// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"). Date-time values are days since 30 December
// 1899 as a double. Setting a value needs the dataset in edit or insert state.
class TField {
public:
    TField(TDataSet* dataSet, int index, FieldDef def);

    const QString& FieldName() const { return m_def.name; }
    FieldKind DataType() const { return m_def.kind; }
    int Index() const { return m_index; }
    const QString& DisplayFormat() const { return m_def.displayFormat; }
    void setDisplayFormat(const QString& format) { m_def.displayFormat = format; }
    bool ReadOnly() const { return m_def.readOnly; }
    const FieldDef& def() const { return m_def; }

    QVariant Value() const;
    void setValue(const QVariant& value);
    bool IsNull() const;
    void Clear();

    QString AsString() const;
    void setAsString(const QString& text);
    int AsInteger() const;
    void setAsInteger(int value);
    double AsFloat() const;
    void setAsFloat(double value);
    double AsDateTime() const;
    void setAsDateTime(double value);
    bool AsBoolean() const;
    void setAsBoolean(bool value);

    // The text a grid shows: display format, True/False, dates in the short date format.
    QString DisplayText() const;

private:
    friend class TDataSet;
    TDataSet* m_dataSet;
    int m_index;
    FieldDef m_def;
};

// A dataset held in memory: fields, rows fetched when it opens, and one current record.
// It keeps the browse/edit/insert states, moves the current record, sorts its rows, and
// tells grids what changed. A subclass supplies the rows (internalOpen) and writes the
// changes (internalPost, internalDelete); without a writer the dataset is read-only.
//
// Records are numbered from 1 (RecNo); an empty or closed dataset has RecNo 0 and is at
// both Bof and Eof. Moving the current record while editing posts the edit first, as
// leaving a record does in a grid; a record the database has refused is dropped instead
// (see Edit below).
class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(QObject* owner = nullptr, const QString& name = {});
    ~TDataSet() override;

    // Fields declared at design: the dataset then shows these, in this order, and its
    // result must hold a column for each; without them it shows every column it gets.
    void addFieldDef(const FieldDef& def);
    const std::vector<FieldDef>& declaredFields() const { return m_declared; }

    // Marks the dataset active at design: it opens while its data module is created.
    void setDesignActive();

    bool Active() const { return m_state != DataSetState::Inactive; }
    void setActive(bool active);
    void Open();
    void Close();
    DataSetState State() const { return m_state; }

    int FieldCount() const { return int(m_fields.size()); }
    TField* Fields(int index) const;
    TField* FindField(const QString& name) const;
    // Raises EDatabaseError "Field 'NAME' not found" when the dataset has no such field.
    TField* FieldByName(const QString& name) const;
    QStringList fieldNames() const;

    void First();
    void Next();
    void Prior();
    void Last();
    void MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return RecordCount() == 0; }
    int RecordCount() const;
    int RecNo() const;             // 1-based; 0 when there is no current record
    void setRecNo(int recNo);

    // Editing. Edit and Insert/Append need a dataset that can be modified; Post writes
    // through the subclass and Cancel drops the pending changes. A record whose post was
    // refused keeps its state and values; only Post writes it again. Leaving it by a move or a
    // new record drops it unless it was changed since, so a handler that runs again after a
    // refusal writes its record once, not the refused one beside it.
    virtual bool CanModify() const;
    virtual void Edit();
    virtual void Insert();
    virtual void Append();
    virtual void Post();
    virtual void Cancel();
    virtual void Delete();

    // Sort order of the rows in memory: "JoinDate DESC", "MemberName ASC, Height".
    // An empty text gives back the fetched order. The current record stays current.
    QString Sort() const { return m_sort; }
    void setSort(const QString& sort);

    // Rows as a grid reads them, without moving the current record. Row indices are
    // 0-based; the current row shows the values being edited.
    QVariant valueAt(int row, int field) const;
    QString displayTextAt(int row, int field) const;
    // Rows a grid shows: the records, and the one being inserted.
    int visibleRowCount() const;
    // The 0-based row of the current record among those; -1 when none.
    int currentRow() const;
    // Whether the record being edited or inserted holds changes not yet posted.
    bool Modified() const { return m_modified; }

signals:
    // The rows or fields changed as a whole (open, close, sort, insert, delete).
    void dataChanged();
    // The values of one row changed (0-based).
    void rowChanged(int row);
    // The current record moved; row is 0-based, -1 when there is none.
    void currentChanged(int row);
    void stateChanged();
    // The dataset is about to close.
    void closing();

protected:
    // Fills the fields and rows; called by Open. Throw to fail the open.
    struct OpenResult {
        std::vector<FieldDef> fields;
        RowStore rows;   // one cell per field, then any hidden values
    };
    virtual OpenResult internalOpen() = 0;
    virtual void internalClose() {}
    // Writes one row; for an insert the subclass may change values (a new number).
    // Throw to refuse: the dataset stays in its edit or insert state.
    virtual void internalPost(bool inserting, const std::vector<QVariant>& oldValues,
                              std::vector<QVariant>& newValues);
    virtual void internalDelete(const std::vector<QVariant>& values);

    // Closes and opens the dataset again, keeping an unposted edit or insert: its values and
    // state stay, the edited record found again by the value in row column keyColumn (a
    // hidden row id). An edited record that is no longer there stays as a new record, so
    // nothing typed is lost.
    void reopenKeepingInput(int keyColumn);

    // Subclass access to the hidden tail of each row (a row id kept beside the fields).
    // Rows may hold more values than fields; values past FieldCount() are hidden.
    int hiddenIndex(int k) const { return FieldCount() + k; }

private:
    friend class TField;
    QVariant currentValue(int field) const;
    void setCurrentValue(int field, const QVariant& value);
    void checkActive() const;
    void checkBrowseOrPost();
    void moveTo(int row);
    void applySort();
    void buildFields(std::vector<FieldDef> found);

    std::vector<FieldDef> m_declared;
    std::vector<std::unique_ptr<TField>> m_fields;
    RowStore m_store;                   // every row fetched or added, in that order
    std::vector<int> m_order;           // the store's row of each record, in the shown order
    std::vector<QVariant> m_buffer;     // the record being edited or inserted
    std::vector<int> m_fieldColumn;     // result column of each field
    int m_current = -1;                 // 0-based row; -1 when none
    int m_insertRow = -1;               // where an inserted record will stand
    bool m_bof = true;
    bool m_eof = true;
    DataSetState m_state = DataSetState::Inactive;
    bool m_modified = false;
    bool m_refused = false;             // the last post was refused and nothing changed since
    std::vector<bool> m_changed;        // the fields set since Edit or Insert
    QString m_sort;
};

// The text a grid shows for a value of a field so described, as displayTextAt gives it (for
// the Query Lab and lessondesk-sql, which show rows without a dataset).
QString fieldDisplayText(const FieldDef& def, const QVariant& value);
