/*
 * TListItems reaches the items of a list widget by position with range checks, storing each object
 * reference as an integer under Qt::UserRole. TListBox adds tab stops measured in dialog units, an
 * optional fixed item height, and single or extended selection, keeping the focused item in step
 * with a single selection. TabbedItemDelegate paints item text itself using the list box's tab
 * distance and applies its item height.
 */
#include "ListBox.h"

#include "StringList.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

int TListItems::Add(const QString& text)
{
    return AddObject(text, nullptr);
}

int TListItems::AddObject(const QString& text, void* object)
{
    auto* item = new QListWidgetItem(text);
    // The pointer is stored as an integer; a null object is stored as 0, so Objects gives back
    // null.
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(object)));
    m_list->addItem(item);
    // Returns the last position, where addItem puts the item in an unsorted list.
    return m_list->count() - 1;
}

QListWidgetItem* TListItems::item(int index) const
{
    if (index < 0 || index >= m_list->count())
        raiseListIndexError(index);
    return m_list->item(index);
}

void TListItems::Delete(int index)
{
    // The position is checked through item(); deleting the item takes it out of the list.
    delete item(index);
}

void TListItems::Clear()
{
    // Only the items are deleted; the objects they refer to are not touched.
    m_list->clear();
}

int TListItems::Count() const
{
    return m_list->count();
}

QString TListItems::Strings(int index) const
{
    return item(index)->text();
}

void* TListItems::Objects(int index) const
{
    return reinterpret_cast<void*>(item(index)->data(Qt::UserRole).value<quintptr>());
}

int TListItems::IndexOf(const QString& text) const
{
    // Returns the first exact, case-sensitive match, or -1 when no item has that text.
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->text() == text)
            return i;
    }
    return -1;
}

qreal horizontalDialogUnit(const QFont& font)
{
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The total advance of the 52 letters divided by 52 gives the average width, and a quarter of
    // it is a unit. Example: 364 pixels across gives 7 per letter and 1.75 per unit.
    return QFontMetricsF(font).horizontalAdvance(letters) / letters.size() / 4.0;
}

TListBox::TListBox(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new TabbedItemDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With one item chosen at a time, the chosen item is the focused one, however it was
    // chosen: assistive technology selects an item without moving the focus.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = selectedItems();
        if (selectionMode() == QAbstractItemView::SingleSelection && chosen.size() == 1
            && chosen.front() != currentItem())
            selectionModel()->setCurrentIndex(indexFromItem(chosen.front()), QItemSelectionModel::NoUpdate);
    });
}

void TListBox::setTabWidth(int dialogUnits)
{
    m_tabWidth = dialogUnits;
    viewport()->update();
}

qreal TListBox::tabPixels() const
{
    // Without a tab width of its own, the list box keeps the usual stops of 32 dialog units.
    return (m_tabWidth > 0 ? m_tabWidth : 32) * horizontalDialogUnit(font());
}

void TListBox::setItemHeight(int pixels)
{
    m_itemHeight = pixels;
    // A positive height makes every row uniform; 0 or less goes back to each item's own size.
    // doItemsLayout lays out the rows again at once.
    setUniformItemSizes(pixels > 0);
    doItemsLayout();
}

void TListBox::setMultiSelect(bool multi)
{
    setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                           : QAbstractItemView::SingleSelection);
}

bool TListBox::Selected(int index) const
{
    if (index < 0 || index >= count())
        raiseListIndexError(index);
    // The position is checked first, so an item outside the list is never reached.
    return item(index)->isSelected();
}

void TListBox::setSelected(int index, bool selected)
{
    if (index < 0 || index >= count())
        raiseListIndexError(index);
    item(index)->setSelected(selected);
}

int TListBox::SelCount() const
{
    return int(selectedItems().size());
}

void TListBox::setItemIndex(int index)
{
    setCurrentRow(index);
}

TabbedItemDelegate::TabbedItemDelegate(TListBox* list) : QStyledItemDelegate(list), m_list(list)
{
}

void TabbedItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The text is removed so the style draws only background, selection and focus; the text is
    // then drawn with tabs below.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
    textOption.setWrapMode(QTextOption::NoWrap);
    // The tab distance is recomputed at each paint, so it follows the list box's current font.
    textOption.setTabStopDistance(m_list->tabPixels());
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                         : QPalette::Text));
    // Clipping keeps long text inside its own cell.
    painter->setClipRect(textRect);
    painter->drawText(QRectF(textRect), text, textOption);
    painter->restore();
}

QSize TabbedItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Only the height is replaced; the width stays the base delegate's.
    if (m_list->ItemHeight() > 0)
        size.setHeight(m_list->ItemHeight());
    return size;
}
