/*
 * Shows a conversion's progress in a small window made on its first progress() call, and only on
 * the application's thread of a widgets program. While the window exists an application-wide event
 * filter drops timer events meant for anything but the window, and each update runs queued events
 * without user input so the window paints. finished(), also called by the destructor, removes the
 * filter and destroys the window, so the filter is never left on without it.
 */
#include "ConversionWindow.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

namespace accessdb {

ConversionWindow::ConversionWindow() = default;

ConversionWindow::~ConversionWindow()
{
    finished();
}

void ConversionWindow::build(const QString& file)
{
    // No parent and no focus taken, so the window stands on its own and keystrokes stay where they
    // were.
    m_window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                      | Qt::WindowDoesNotAcceptFocus);
    m_window->setObjectName(QLatin1String(objectName));
    m_window->setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing it must not end a program that has no other window yet.
    m_window->setAttribute(Qt::WA_QuitOnClose, false);
    m_window->setWindowTitle(QGuiApplication::applicationDisplayName());
    auto* layout = new QVBoxLayout(m_window.get());
    m_title = new QLabel(QStringLiteral("Converting %1 from the Access format…").arg(file), m_window.get());
    m_bar = new QProgressBar(m_window.get());
    m_bar->setTextVisible(false);
    m_count = new QLabel(m_window.get());
    layout->addWidget(m_title);
    layout->addWidget(m_bar);
    layout->addWidget(m_count);
    m_window->setMinimumWidth(360);
    m_window->adjustSize();
    // In the middle of the screen, where the program's window is about to appear.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_window->move(screen->availableGeometry().center() - m_window->rect().center());
    // Installed only once the window exists, which lets eventFilter() use m_window without a
    // check.
    qApp->installEventFilter(this);
    m_window->show();
}

void ConversionWindow::progress(const QString& file, int tablesDone, int tablesAll)
{
    // Widgets live on the application's thread only.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || QThread::currentThread() != qApp->thread())
        return;
    if (!m_window)
        build(file);
    // With the count unknown the range 0 to 1 at 0 shows an empty bar and no count; with 3 of 7
    // the bar is 3/7 full and reads "3 of 7 tables".
    m_bar->setRange(0, tablesAll > 0 ? tablesAll : 1);
    m_bar->setValue(tablesAll > 0 ? tablesDone : 0);
    m_count->setText(tablesAll > 0 ? QStringLiteral("%1 of %2 tables").arg(tablesDone).arg(tablesAll)
                                   : QString());
    // Input stays queued and timers are dropped by the filter, so this only lets the window draw.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ConversionWindow::finished()
{
    if (!m_window)
        return;
    // The filter goes before the window so it never runs with m_window empty.
    qApp->removeEventFilter(this);
    m_window.reset();
}

bool ConversionWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The program's timers fire again at their next interval; nothing is lost.
    if (event->type() == QEvent::Timer && watched != m_window.get()
        && !(watched->isWidgetType() && m_window->isAncestorOf(static_cast<QWidget*>(watched))))
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace accessdb
