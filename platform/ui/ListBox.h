#pragma once

#include <QListWidget>
#include <QString>
#include <QStyledItemDelegate>

// The items of a list box: texts, each of which may carry a reference to an object that the
// list box does not own. A position outside the items raises EStringListError.
class TListItems {
public:
    explicit TListItems(QListWidget* list) : m_list(list) {}

    int Add(const QString& text);
    int AddObject(const QString& text, void* object);
    void Delete(int index);
    void Clear();
    int Count() const;
    QString Strings(int index) const;
    void* Objects(int index) const;
    int IndexOf(const QString& text) const;

private:
    QListWidgetItem* item(int index) const;

    QListWidget* m_list;
};

// A list box. Tabs in an item's text advance to the next multiple of the tab width, given in
// dialog units (a quarter of the font's average character width).
class TListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent = nullptr);

    TListItems Items{this};

    void setTabWidth(int dialogUnits);
    int TabWidth() const { return m_tabWidth; }
    // The distance between two tab stops in pixels for the current font.
    qreal tabPixels() const;

    // Every item the same height, in pixels.
    void setItemHeight(int pixels);
    int ItemHeight() const { return m_itemHeight; }

    // With multiple selection the user picks several items with Ctrl and Shift.
    void setMultiSelect(bool multi);
    bool Selected(int index) const;
    void setSelected(int index, bool selected);
    int SelCount() const;

    // The focused item, -1 when there is none.
    int ItemIndex() const { return currentRow(); }
    void setItemIndex(int index);

private:
    int m_tabWidth = 0;
    int m_itemHeight = 0;
};

// Draws list-box items with their tabs expanded to the list box's tab stops.
class TabbedItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TabbedItemDelegate(TListBox* list);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TListBox* m_list;
};

// A dialog unit across, for a font: a quarter of the average width of its letters.
qreal horizontalDialogUnit(const QFont& font);
