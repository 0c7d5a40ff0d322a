/*
 * Presents each StatusLine to assistive technology as a status bar. A factory, installed once,
 * wraps status lines in AccessibleStatusLine, whose name and value come from the label's text, and
 * setText sends an event for each of the two after every change.
 */
#include "StatusLine.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class AccessibleStatusLine : public QAccessibleWidget {
public:
    explicit AccessibleStatusLine(StatusLine* line) : QAccessibleWidget(line, QAccessible::StatusBar) {}

    QString text(QAccessible::Text t) const override
    {
        const auto* line = static_cast<const StatusLine*>(widget());
        switch (t) {
        case QAccessible::Name:
            // Without an accessible name the text itself is the name, so the message is what gets
            // read.
            return line->accessibleName().isEmpty() ? line->text() : line->accessibleName();
        case QAccessible::Value:
            return line->text();
        case QAccessible::Description:
            return line->accessibleDescription().isEmpty() ? QStringLiteral("Status line") : line->accessibleDescription();
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface* statusLineAccessibility(const QString& className, QObject* object)
{
    // Qt asks each installed factory about every object; returning nullptr leaves other classes to
    // other factories.
    if (className != QLatin1String("StatusLine"))
        return nullptr;
    auto* line = qobject_cast<StatusLine*>(object);
    return line ? new AccessibleStatusLine(line) : nullptr;
}

} // namespace

StatusLine::StatusLine(QWidget* parent) : QLabel(parent)
{
    installAccessibility();
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void StatusLine::installAccessibility()
{
    // A function-local static is initialised once, so however many status lines are made, the
    // factory is installed only once.
    static const bool installed = [] {
        QAccessible::installFactory(statusLineAccessibility);
        return true;
    }();
    Q_UNUSED(installed);
}

void StatusLine::setText(const QString& text)
{
    // Said again even when it is the same, as a second start of the same program is news too.
    QLabel::setText(text);
    QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    QAccessibleValueChangeEvent valueChanged(this, text);
    QAccessible::updateAccessibility(&valueChanged);
}
