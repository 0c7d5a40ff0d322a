#include "Choices.h"

#include "Controls.h"
#include "StringList.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopedValueRollback>

namespace {

// A check box or radio button as assistive technology sees it. Its toggle is a click, as a
// mouse or keyboard pick is: the state changes and the click is raised.
class AccessibleChoice : public QAccessibleWidget {
public:
    explicit AccessibleChoice(QAbstractButton* button)
        : QAccessibleWidget(button, qobject_cast<QRadioButton*>(button) ? QAccessible::RadioButton
                                                                         : QAccessible::CheckBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !button()->accessibleName().isEmpty())
            return QAccessibleWidget::text(t);
        QString name = button()->text();
        name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        return name;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        if (auto* box = qobject_cast<QCheckBox*>(button()))
            s.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{toggleAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == toggleAction() || action == pressAction()) {
            if (button()->isEnabled())
                button()->click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(object()); }
};

QAccessibleInterface* choiceAccessibility(const QString& className, QObject* object)
{
    if (className != QLatin1String("QCheckBox") && className != QLatin1String("QRadioButton"))
        return nullptr;
    auto* button = qobject_cast<QAbstractButton*>(object);
    return button ? new AccessibleChoice(button) : nullptr;
}

} // namespace

void installChoiceAccessibility()
{
    QAccessible::installFactory(choiceAccessibility);
}

int TRadioItems::Add(const QString& text)
{
    m_group->addButton(text);
    return Count() - 1;
}

void TRadioItems::Clear()
{
    m_group->clearButtons();
}

int TRadioItems::Count() const
{
    return int(m_group->m_buttons.size());
}

QString TRadioItems::Strings(int index) const
{
    if (index < 0 || index >= Count())
        raiseListIndexError(index);
    return m_group->m_buttons[index]->text();
}

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    installChoiceAccessibility();
    prepareGroupBoxFrame();
    // The chosen item follows the checked button however it came to be checked: a click,
    // the keyboard or assistive technology. Only ItemIndex set in code raises nothing.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked || m_settingInCode || id == m_chosen)
            return;
        m_chosen = id;
        emit itemClicked();
    });
}

int TRadioGroup::ItemIndex() const
{
    return m_chosen;
}

void TRadioGroup::setItemIndex(int index)
{
    if (index < -1 || index >= m_buttons.size())
        raiseListIndexError(index);
    // An exclusive group keeps one button checked, so it lets go while none is chosen.
    const QScopedValueRollback<bool> inCode(m_settingInCode, true);
    m_group->setExclusive(false);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(i == index);
    m_group->setExclusive(true);
    m_chosen = index;
}

void TRadioGroup::setColumns(int columns)
{
    m_columns = qMax(1, columns);
    arrange();
}

void TRadioGroup::addButton(const QString& text)
{
    auto* button = new QRadioButton(text, this);
    m_group->addButton(button, int(m_buttons.size()));
    m_buttons.append(button);
    button->show();
    arrange();
}

void TRadioGroup::clearButtons()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_chosen = -1;
}

void TRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    arrange();
}

// The buttons share the space below the caption evenly, column by column.
void TRadioGroup::arrange()
{
    if (m_buttons.isEmpty())
        return;
    const int captionHeight = QFontMetrics(font()).height();
    const int rows = int((m_buttons.size() + m_columns - 1) / m_columns);
    const int columnWidth = (width() - 10) / m_columns;
    const int rowHeight = qMax(1, (height() - captionHeight - 6) / rows);
    for (int i = 0; i < m_buttons.size(); ++i) {
        const int column = i / rows;
        const int row = i % rows;
        m_buttons[i]->setGeometry(8 + column * columnWidth, captionHeight + 2 + row * rowHeight,
                                  columnWidth - 2, rowHeight);
    }
}

int TComboItems::Add(const QString& text)
{
    m_combo->addItem(text);
    return m_combo->count() - 1;
}

void TComboItems::Clear()
{
    m_combo->clear();
}

int TComboItems::Count() const
{
    return m_combo->count();
}

QString TComboItems::Strings(int index) const
{
    if (index < 0 || index >= m_combo->count())
        raiseListIndexError(index);
    return m_combo->itemText(index);
}

int TComboItems::IndexOf(const QString& text) const
{
    return m_combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

TComboBox::TComboBox(QWidget* parent, bool editable) : QComboBox(parent)
{
    setEditable(editable);
    setInsertPolicy(QComboBox::NoInsert);
    if (editable) {
        // Qt chooses the item whose text matches the edit field when editing ends (Return or
        // leaving the box, ignoring case) and completes typed text from the items; here an
        // item is chosen only from the list, so both are switched off.
        setCompleter(nullptr);
        disconnect(lineEdit(), SIGNAL(editingFinished()), this, nullptr);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
            if (currentIndex() < 0)
                return;
            const int cursor = lineEdit()->cursorPosition();
            setCurrentIndex(-1);
            lineEdit()->setText(text);
            lineEdit()->setCursorPosition(cursor);
        });
    }
}

void TComboBox::setItemIndex(int index)
{
    if (index < -1 || index >= count())
        raiseListIndexError(index);
    setCurrentIndex(index);
}

void TComboBox::setText(const QString& text)
{
    setCurrentIndex(-1);
    if (isEditable())
        setEditText(text);
}
