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

// The style draws each group box's frame from a picture it reads by file name, and Qt reads a
// picture by name only after asking every image plugin whether it knows the format, which
// loads them all: a tenth of a window's start-up. This reads the picture once with its format
// known and leaves it in the pixmap cache under the key Qt looks it up by (its path, time, size
// and kind); should a later Qt spell the key otherwise, the style reads it itself, as before.
// Called where group boxes are made, so windows without one do not read it at all.
void prepareGroupBoxFrame();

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
