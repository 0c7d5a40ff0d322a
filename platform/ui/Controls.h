#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

// Small helpers that lay out a control at its design place: the design name becomes the
// object name, so that tests and accessibility tools find the control by it.
template <class W>
W* makeControl(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    auto* w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(left, top, width, height);
    return w;
}

// A font of the parent's family at a pixel size, bold when asked.
QFont fontOf(const QWidget* parent, int pixels, bool bold = false);
QFont fontNamed(const QString& family, int pixels, bool bold = false);

// A label sized to its caption.
QLabel* makeLabel(QWidget* parent, const QString& name, int left, int top, const QString& caption);
QPushButton* makeButton(QWidget* parent, const QString& name, int left, int top, int width,
                        int height, const QString& caption);
QLineEdit* makeEdit(QWidget* parent, const QString& name, int left, int top, int width,
                    int height, const QString& text = {});

// A raised panel whose caption sits in its centre; it may hold other controls.
class TPanel : public QLabel {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);
};

TPanel* makePanel(QWidget* parent, const QString& name, int left, int top, int width,
                  int height, const QString& caption = {});
