#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QList>
#include <QString>
#include <QStringList>

class QButtonGroup;
class QRadioButton;
class TRadioGroup;

// The texts of a radio group's buttons. A position outside them raises EStringListError.
class TRadioItems {
public:
    explicit TRadioItems(TRadioGroup* group) : m_group(group) {}
    int Add(const QString& text);
    void Clear();
    int Count() const;
    QString Strings(int index) const;

private:
    TRadioGroup* m_group;
};

// Makes a pick of a check box or radio button through assistive technology a click, as a
// mouse or keyboard pick is. Every program installs it at start; doing so again is harmless.
void installChoiceAccessibility();

// A framed group of radio buttons of which at most one is chosen: ItemIndex is its position,
// -1 while none is. When the user chooses another button, with the mouse, the keyboard or
// assistive technology, itemClicked is raised; setting ItemIndex in code raises nothing.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    TRadioItems Items{this};

    int ItemIndex() const;
    void setItemIndex(int index);
    void setColumns(int columns);
    QRadioButton* button(int index) const { return m_buttons.value(index); }

signals:
    void itemClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TRadioItems;
    void addButton(const QString& text);
    void clearButtons();
    void arrange();

    QButtonGroup* m_group;
    QList<QRadioButton*> m_buttons;
    int m_columns = 1;
    int m_chosen = -1;
    bool m_settingInCode = false;
};

// The texts of a combo box's items. A position outside them raises EStringListError.
class TComboItems {
public:
    explicit TComboItems(QComboBox* combo) : m_combo(combo) {}
    int Add(const QString& text);
    void Clear();
    int Count() const;
    QString Strings(int index) const;
    int IndexOf(const QString& text) const;

private:
    QComboBox* m_combo;
};

// A combo box, by default an editable drop-down list. ItemIndex is the position of the chosen
// item, -1 while none is; typing into the edit field means that no item is chosen any more,
// even when the typed text equals an item's, and leaving the field or pressing Return does
// not choose one either. Text is what the edit field shows.
class TComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent = nullptr, bool editable = true);

    TComboItems Items{this};

    int ItemIndex() const { return currentIndex(); }
    void setItemIndex(int index);
    QString Text() const { return currentText(); }
    // Shows the text in the edit field with no item chosen.
    void setText(const QString& text);
};
