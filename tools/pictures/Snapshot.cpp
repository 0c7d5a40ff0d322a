// Loaded into a program before its own code (LD_PRELOAD), this registers with Qt a start-up
// routine: once the program's main window has been shown and its start-up handlers have
// run, the window is saved as a picture (to the file LESSON_PICTURE names) and the program
// ends. A box open at that moment means the start failed; its text is reported and the exit
// code is 1.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {

// Start-up handlers that open databases run from the first turns of the event loop; this
// leaves them time to fill the grids, even on a busy machine.
constexpr int settleMs = 700;

QWidget* openBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && qobject_cast<QDialog*>(widget))
            return widget;
    }
    return nullptr;
}

QWidget* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isWindow() && !qobject_cast<QDialog*>(widget))
            return widget;
    }
    return nullptr;
}

// A button named in LESSON_PICTURE_PRESS is pressed first, for a window whose grid only
// fills when asked.
void pressRequestedButton(QWidget* window)
{
    const QString name = qEnvironmentVariable("LESSON_PICTURE_PRESS");
    if (name.isEmpty())
        return;
    if (auto* button = window->findChild<QAbstractButton*>(name))
        button->click();
    else
        std::fprintf(stderr, "no button named %s\n", qPrintable(name));
}

[[noreturn]] void failWith(const QString& text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::fflush(stderr);
    // A modal box holds a nested event loop that an ordinary quit would not leave.
    std::_Exit(1);
}

void save()
{
    const QString file = qEnvironmentVariable("LESSON_PICTURE");
    if (QWidget* box = openBox()) {
        const auto* message = qobject_cast<QMessageBox*>(box);
        failWith(QStringLiteral("a box was open: ") + (message ? message->text() : box->windowTitle()));
    }
    QWidget* window = mainWindow();
    if (!window)
        failWith(QStringLiteral("no window was shown"));
    pressRequestedButton(window);
    // A press fills a grid from the next turns of the event loop; without one the window is
    // saved at once.
    const bool pressed = !qEnvironmentVariableIsEmpty("LESSON_PICTURE_PRESS");
    QTimer::singleShot(pressed ? settleMs / 2 : 0, [window, file] {
        if (QWidget* box = openBox())
            failWith(QStringLiteral("a box was open after the press: ") + box->windowTitle());
        if (!window->grab().save(file, "PNG"))
            failWith(QStringLiteral("cannot save ") + file);
        QCoreApplication::exit(0);
    });
}

void scheduleSave()
{
    if (qEnvironmentVariableIsEmpty("LESSON_PICTURE"))
        failWith(QStringLiteral("LESSON_PICTURE names no file"));
    // LESSON_PICTURE_SETTLE shortens the wait, for a window pictured before its first tick.
    bool given = false;
    const int settle = qEnvironmentVariableIntValue("LESSON_PICTURE_SETTLE", &given);
    QTimer::singleShot(given ? settle : settleMs, save);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(scheduleSave)
