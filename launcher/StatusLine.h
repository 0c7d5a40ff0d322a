#pragma once

#include <QLabel>

// The launcher's status line: where the chosen program works, or what was last done. To
// assistive technology it is a status bar whose name and value are its text, and every new
// text is announced as a change of both, so a screen reader hears "Started Gridcheck in …"
// and not only "Status". Its setText hides the label's, which is not virtual, so a text set
// through this class is always announced.
class StatusLine : public QLabel {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent);
    void setText(const QString& text);

    // Makes assistive technology meet status lines as this class presents them; once per
    // program.
    static void installAccessibility();
};
