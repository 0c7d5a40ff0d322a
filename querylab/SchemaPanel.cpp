/*
 * Fills a two-column tree from schema tables and turns a chosen item into a name for the editor.
 * show() rebuilds everything. Each table and column item stores its bracketed name under nameRole,
 * while the Indexes group and index items store none, so choose() ignores them. The same names,
 * without duplicates, are kept for completion. Double-click and an unmodified Return both go
 * through choose().
 */
#include "SchemaPanel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>

QString bracketedName(const QString& name)
{
    // Orders stays as it is, while Order Date becomes [Order Date] and 2nd becomes [2nd], because
    // a plain word must not start with a digit.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch() ? name : u'[' + name + u']';
}

namespace {

constexpr int nameRole = Qt::UserRole;

QTreeWidgetItem* item(QTreeWidgetItem* parent, const QString& text, const QString& type, const QString& name = {})
{
    auto* it = new QTreeWidgetItem(parent, {text, type});
    // With no name stored, choose() emits nothing for this item.
    if (!name.isEmpty())
        it->setData(0, nameRole, bracketedName(name));
    return it;
}

} // namespace

SchemaPanel::SchemaPanel(QWidget* parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("treSchema"));
    setAccessibleName(QStringLiteral("Tables and columns"));
    setAccessibleDescription(QStringLiteral("Double-click or press Return to put a name into the editor"));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type")});
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it) { choose(it); });
}

void SchemaPanel::show(const std::vector<querysession::SchemaTable>& tables)
{
    clear();
    // Reset together with the tree, so names from a previous database do not linger in completion.
    m_names.clear();
    for (const querysession::SchemaTable& table : tables) {
        auto* top = new QTreeWidgetItem(this, {table.name, QStringLiteral("table")});
        top->setData(0, nameRole, bracketedName(table.name));
        QFont bold = top->font(0);
        bold.setBold(true);
        top->setFont(0, bold);
        m_names.append(bracketedName(table.name));
        for (const querysession::SchemaColumn& column : table.columns) {
            // The star marks only the shown text; the name stored and handed to the editor is the
            // bare column name.
            const QString text = column.primaryKey ? column.name + QStringLiteral(" \u2605 key") : column.name;
            QString type = column.type;
            if (column.notNull)
                type += QStringLiteral(" NOT NULL");
            item(top, text, type, column.name);
            m_names.append(bracketedName(column.name));
        }
        if (!table.indexes.empty()) {
            // Created without a name, so choosing the group or one of its indexes inserts nothing.
            auto* indexes = item(top, QStringLiteral("Indexes"), {});
            for (const querysession::SchemaIndex& index : table.indexes)
                item(indexes, index.name, (index.unique ? QStringLiteral("unique: ") : QString()) + index.columns.join(QStringLiteral(", ")));
        }
    }
    // A column name that appears in several tables, such as a shared key, is offered once.
    m_names.removeDuplicates();
    // A course database has a few tables: their columns are shown at once.
    if (topLevelItemCount() <= 6) {
        for (int i = 0; i < topLevelItemCount(); ++i)
            topLevelItem(i)->setExpanded(true);
    }
    // A current item is set so that Return works as soon as the panel has focus.
    if (topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
}

void SchemaPanel::choose(QTreeWidgetItem* it)
{
    if (!it)
        return;
    const QString name = it->data(0, nameRole).toString();
    if (!name.isEmpty())
        emit nameChosen(name);
}

void SchemaPanel::keyPressEvent(QKeyEvent* event)
{
    // Only an unmodified Return or Enter is taken; every other key goes to the tree, so its
    // navigation still works.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        choose(currentItem());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
