#include "DBGrid.h"

#include "Components.h"
#include "DialogHost.h"
#include "Exceptions.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// A failure of an edit made in the grid goes to the error box, as a handler's would.
void showFailure(const Exception& e)
{
    QString text = e.innermostMessage();
    if (!text.isEmpty() && text.back().unicode() > u'.')
        text += u'.';
    dialogs().showError(applicationTitle(), text);
}

// A cell's text starts two pixels inside its left edge and is clipped at its right edge, as
// the designed column widths were measured: the style's wider margins and its "…" would cut
// a year in a 30-pixel column.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString text = cell.text;
        cell.text.clear();
        const QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);

        const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (cell.state & QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
        const auto role = (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        painter->save();
        painter->setClipRect(cell.rect);
        painter->setFont(cell.font);
        painter->setPen(cell.palette.color(group, role));
        painter->drawText(cell.rect.adjusted(2, 0, -2, 0), int(cell.displayAlignment) | Qt::TextSingleLine, text);
        painter->restore();
    }
};

// Eats the mouse press that is on its way to the control that took the focus from the grid,
// so that a button pressed while a refused row is reported does not act. The press is
// delivered right after the focus change; the eater is gone by the next turn of the loop.
class PressEater : public QObject {
public:
    PressEater()
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return false;
        qApp->removeEventFilter(this);
        deleteLater();
        return true;
    }
};

// The user moving to another row in the grid writes the changed row first, also one the
// database refused before: the move is the user's own way of trying it again.
void moveDataSet(TDataSet* dataSet, int row)
{
    if ((dataSet->State() == DataSetState::Edit || dataSet->State() == DataSetState::Insert)
        && dataSet->Modified())
        dataSet->Post();
    dataSet->setRecNo(row + 1);
}

bool isNumeric(FieldKind kind)
{
    return kind == FieldKind::Integer || kind == FieldKind::AutoInc || kind == FieldKind::Float
           || kind == FieldKind::Currency;
}

} // namespace

// The rows of a dataset as a table model: one column per grid column, one row per record.
class DataSetModel : public QAbstractTableModel {
public:
    DataSetModel(TDBGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    QPointer<TDataSet> dataSet;
    bool editing = false;

    void reset()
    {
        beginResetModel();
        m_titles.clear();
        m_fields.clear();
        const bool open = dataSet && dataSet->Active();
        if (!m_grid->columns().empty()) {
            for (const TColumn& column : m_grid->columns()) {
                m_titles << column.fieldName;
                TField* field = open ? dataSet->FindField(column.fieldName) : nullptr;
                m_fields.push_back(field ? field->Index() : -1);
            }
        } else if (open) {
            for (int f = 0; f < dataSet->FieldCount(); ++f) {
                m_titles << dataSet->Fields(f)->FieldName();
                m_fields.push_back(f);
            }
        } else if (dataSet) {
            // Fields declared at design have their titles even while the dataset is closed.
            for (const FieldDef& def : dataSet->declaredFields()) {
                m_titles << def.name;
                m_fields.push_back(-1);
            }
        }
        endResetModel();
    }

    void rowChanged(int row)
    {
        if (row < 0 || row >= rowCount() || m_titles.isEmpty())
            return;
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        emit headerDataChanged(Qt::Vertical, row, row);
    }

    void markerChanged()
    {
        if (rowCount() > 0)
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }

    TField* fieldAt(int column) const
    {
        if (!dataSet || !dataSet->Active() || column < 0 || column >= int(m_fields.size())
            || m_fields[column] < 0)
            return nullptr;
        return dataSet->Fields(m_fields[column]);
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (parent.isValid() || !dataSet || !dataSet->Active())
            return 0;
        return dataSet->visibleRowCount();
    }

    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_titles.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        TField* field = fieldAt(index.column());
        if (!field)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return dataSet->displayTextAt(index.row(), field->Index());
        case Qt::EditRole: {
            const QVariant value = dataSet->valueAt(index.row(), field->Index());
            if (field->DataType() == FieldKind::Boolean || field->DataType() == FieldKind::DateTime)
                return dataSet->displayTextAt(index.row(), field->Index());
            return value.toString();
        }
        case Qt::TextAlignmentRole:
            if (isNumeric(field->DataType()))
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return section < m_titles.size() ? m_titles[section] : QString();
        // The row indicator: the current record, and whether it is being edited or inserted.
        if (!dataSet || section != dataSet->currentRow())
            return QString();
        switch (dataSet->State()) {
        case DataSetState::Edit:
            return QStringLiteral("I");
        case DataSetState::Insert:
            return QStringLiteral("*");
        default:
            return QStringLiteral("\u25B6");
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        TField* field = fieldAt(index.column());
        if (editing && field && !field->ReadOnly() && dataSet->CanModify())
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        TField* field = fieldAt(index.column());
        if (role != Qt::EditRole || !field)
            return false;
        if (data(index, Qt::EditRole).toString() == value.toString())
            return false;
        // The user may already have left the grid: the edit is then written now, so that
        // nothing typed is lost when a button closes the dataset.
        QWidget* focus = QApplication::focusWidget();
        const bool left = focus != m_grid && !m_grid->isAncestorOf(focus);
        try {
            if (index.row() != dataSet->currentRow())
                moveDataSet(dataSet, index.row());
            dataSet->Edit();
            field->setAsString(value.toString());
            if (left)
                dataSet->Post();
        } catch (const Exception& e) {
            m_grid->reportRefusal(e, left);
            return false;
        }
        return true;
    }

private:
    TDBGrid* m_grid;
    QStringList m_titles;
    std::vector<int> m_fields;
};

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), m_model(new DataSetModel(this))
{
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumWidth(14);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::setDataSource(TDataSource* source)
{
    if (m_dataSource)
        disconnect(m_dataSource, nullptr, this, nullptr);
    m_dataSource = source;
    if (source) {
        connect(source, &TDataSource::dataSetChanged, this, &TDBGrid::bindDataSet);
        connect(source, &QObject::destroyed, this, &TDBGrid::bindDataSet);
    }
    bindDataSet();
}

void TDBGrid::setDataSource(const QString& container, const QString& component)
{
    QPointer<TDBGrid> self(this);
    whenComponentExists(container, component, [self](QObject* found) {
        if (self)
            self->setDataSource(qobject_cast<TDataSource*>(found));
    });
}

void TDBGrid::bindDataSet()
{
    if (m_model->dataSet)
        disconnect(m_model->dataSet, nullptr, this, nullptr);
    TDataSet* dataSet = m_dataSource ? m_dataSource->DataSet() : nullptr;
    m_model->dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &TDataSet::dataChanged, this, [this] {
            m_model->reset();
            applyWidths();
            followDataSet(m_model->dataSet ? m_model->dataSet->currentRow() : -1);
        });
        connect(dataSet, &TDataSet::rowChanged, this, [this](int row) {
            m_refused = false;
            m_model->rowChanged(row);
        });
        connect(dataSet, &TDataSet::currentChanged, this, &TDBGrid::followDataSet);
        connect(dataSet, &TDataSet::stateChanged, this, [this] {
            m_refused = false;
            m_model->markerChanged();
        });
        connect(dataSet, &QObject::destroyed, this, [this] { m_model->reset(); });
    }
    m_model->reset();
    applyWidths();
    followDataSet(dataSet ? dataSet->currentRow() : -1);
}

void TDBGrid::setColumns(const std::vector<TColumn>& columns)
{
    m_columns = columns;
    m_model->reset();
    applyWidths();
}

void TDBGrid::setEditingAllowed(bool allowed)
{
    m_editing = allowed;
    m_model->editing = allowed;
    setEditTriggers(allowed ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                  | QAbstractItemView::AnyKeyPressed
                            : QAbstractItemView::NoEditTriggers);
}

void TDBGrid::setTitleFont(const QFont& font)
{
    horizontalHeader()->setFont(font);
}

void TDBGrid::applyWidths()
{
    if (!m_columns.empty()) {
        for (size_t c = 0; c < m_columns.size(); ++c)
            if (m_columns[c].width > 0)
                setColumnWidth(int(c), m_columns[c].width);
        return;
    }
    // Without a column list each column is as wide as its title and first rows need, set
    // when the fields change, so that sorting or editing does not make the columns jump.
    const QStringList shown = titles();
    if (shown != m_sizedFor || int(m_autoWidths.size()) != m_model->columnCount()) {
        m_sizedFor = shown;
        resizeColumnsToContents();
        m_autoWidths.clear();
        for (int c = 0; c < m_model->columnCount(); ++c)
            m_autoWidths.push_back(std::clamp(columnWidth(c), 40, 250));
    }
    for (size_t c = 0; c < m_autoWidths.size(); ++c)
        setColumnWidth(int(c), m_autoWidths[c]);
}

void TDBGrid::followDataSet(int row)
{
    m_following = true;
    if (row >= 0 && row < m_model->rowCount()) {
        const int column = std::max(currentIndex().column(), 0);
        if (column < m_model->columnCount() && currentIndex().row() != row)
            setCurrentIndex(m_model->index(row, column));
    }
    m_model->markerChanged();
    m_following = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    TDataSet* dataSet = m_model->dataSet;
    if (m_following || !dataSet || !dataSet->Active() || !current.isValid()
        || current.row() == dataSet->currentRow())
        return;
    // The record follows the grid; leaving an edited row writes it.
    try {
        moveDataSet(dataSet, current.row());
    } catch (const Exception& e) {
        followDataSet(dataSet->currentRow());
        reportRefusal(e, false);
        // The view selects the row it was moving to once this returns; the selection comes
        // back to the record's row after it.
        QTimer::singleShot(0, this, [this] {
            if (currentIndex().isValid())
                selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
        });
    }
}

void TDBGrid::keyPressEvent(QKeyEvent* event)
{
    TDataSet* dataSet = m_model->dataSet;
    const bool open = dataSet && dataSet->Active();
    if (open && m_editing && event->key() == Qt::Key_Delete
        && (event->modifiers() & Qt::ControlModifier)) {
        if (dataSet->visibleRowCount() > 0 && dataSet->CanModify()
            && MessageDlg(QStringLiteral("Delete record?"), DialogKind::Confirmation,
                          {DialogButton::Ok, DialogButton::Cancel}) == DialogButton::Ok) {
            try {
                dataSet->Delete();
            } catch (const Exception& e) {
                showFailure(e);
            }
        }
        return;
    }
    if (open && event->key() == Qt::Key_Escape
        && (dataSet->State() == DataSetState::Edit || dataSet->State() == DataSetState::Insert)) {
        dataSet->Cancel();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    TDataSet* dataSet = m_model->dataSet;
    QWidget* focus = QApplication::focusWidget();
    if (m_reporting || !dataSet || !dataSet->Active() || focus == this || isAncestorOf(focus))
        return;
    // A row just refused is tried again when the user moves on, not when the focus merely
    // moves without the user (a window that closes takes it more than once).
    const Qt::FocusReason reason = event->reason();
    const bool byUser = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason
                        || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    if (m_refused && !byUser)
        return;
    // Leaving the grid drops an untouched new record and writes a changed one.
    if (dataSet->State() == DataSetState::Edit || dataSet->State() == DataSetState::Insert) {
        try {
            if (dataSet->Modified())
                dataSet->Post();
            else
                dataSet->Cancel();
        } catch (const Exception& e) {
            reportRefusal(e, true);
        }
    }
}

// A refused row is reported once: the error box takes the focus from the grid, which must
// not try the same post again meanwhile. The record stays in edit state with the user's
// values and the focus comes back to the grid, so the user can mend the row or press Escape.
// When the grid was left for another control with the mouse, that press does not act.
void TDBGrid::reportRefusal(const Exception& e, bool left)
{
    const bool pressing = left && QGuiApplication::mouseButtons() != Qt::NoButton;
    {
        const QScopedValueRollback<bool> reporting(m_reporting, true);
        showFailure(e);
    }
    m_refused = true;
    if (!left || !isVisible())
        return;
    setFocus(Qt::OtherFocusReason);
    if (pressing)
        new PressEater;
}

QStringList TDBGrid::titles() const
{
    QStringList result;
    for (int c = 0; c < m_model->columnCount(); ++c)
        result << m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return result;
}

QString TDBGrid::cellText(int row, int column) const
{
    return m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
}

int TDBGrid::rowCount() const
{
    return m_model->rowCount();
}
