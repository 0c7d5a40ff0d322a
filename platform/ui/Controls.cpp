#include "Controls.h"

#include <QLineEdit>
#include <QPushButton>

QFont fontOf(const QWidget* parent, int pixels, bool bold)
{
    QFont f = parent->font();
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QFont fontNamed(const QString& family, int pixels, bool bold)
{
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QLabel* makeLabel(QWidget* parent, const QString& name, int left, int top, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& name, int left, int top, int width,
                        int height, const QString& caption)
{
    auto* button = makeControl<QPushButton>(parent, name, left, top, width, height);
    button->setText(caption);
    return button;
}

QLineEdit* makeEdit(QWidget* parent, const QString& name, int left, int top, int width,
                    int height, const QString& text)
{
    auto* edit = makeControl<QLineEdit>(parent, name, left, top, width, height);
    edit->setText(text);
    return edit;
}

TPanel::TPanel(QWidget* parent) : QLabel(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(true);
}

TPanel* makePanel(QWidget* parent, const QString& name, int left, int top, int width,
                  int height, const QString& caption)
{
    auto* panel = makeControl<TPanel>(parent, name, left, top, width, height);
    panel->setText(caption);
    return panel;
}
