#pragma once

#include "ConversionProgress.h"

#include <QObject>

#include <memory>

class QLabel;
class QProgressBar;
class QWidget;

namespace accessdb {

// The small window a program shows while it converts an Access file for longer than half a
// second: the file's name and the tables done of all. It is not a box: it takes no focus,
// asks nothing, and is gone when the conversion ends. Between its updates only its own
// drawing goes on: input waits, and the program's timers are held back, so none of the
// program's own code runs in the middle of opening its database. Without a window system
// (a program with no widgets) it shows nothing.
class ConversionWindow : public QObject, public ConversionWatcher {
public:
    ConversionWindow();
    ~ConversionWindow() override;

    void progress(const QString& file, int tablesDone, int tablesAll) override;
    void finished() override;

    static constexpr const char* objectName = "accessConversionWindow";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build(const QString& file);

    std::unique_ptr<QWidget> m_window;
    QLabel* m_title = nullptr;
    QLabel* m_count = nullptr;
    QProgressBar* m_bar = nullptr;
};

} // namespace accessdb
