/*
 * Implements the form window and the data module container. TForm applies a design of caption,
 * client size, font and colour, places itself once on the primary screen when first shown, and
 * passes show and activation events to its handlers. ShowModal runs a nested event loop that a
 * hide by the program or the destructor quits, so the call returns when the form is hidden again.
 * Closing a form marked main ends the application's event loop with code 0.
 */
#include "Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QScreen>

TForm::TForm(const QString& name) : QWidget(nullptr)
{
    setObjectName(name);
    // A closed window must not end the program on its own; only the main form quits, and it does
    // so in closeEvent.
    setAttribute(Qt::WA_QuitOnClose, false);
}

TForm::~TForm()
{
    // Quits the nested loop of a ShowModal that is still waiting.
    if (m_modalLoop)
        m_modalLoop->quit();
}

void TForm::setDesign(const QString& caption, int clientWidth, int clientHeight,
                      FormPosition position, const QString& fontFamily, int fontPixels)
{
    setWindowTitle(caption);
    resize(clientWidth, clientHeight);
    m_position = position;
    QFont f(fontFamily);
    f.setPixelSize(fontPixels);
    setFont(f);
}

void TForm::setColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}

void TForm::Show()
{
    show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        raise();
    activateWindow();
}

void TForm::Hide()
{
    hide();
}

void TForm::ShowModal()
{
    // A second ShowModal while one is running returns at once rather than nesting another loop.
    if (m_modalLoop)
        return;
    setWindowModality(Qt::ApplicationModal);
    Show();
    QEventLoop loop;
    // The pointer is set only while the loop runs; isModalShowing and hideEvent depend on it.
    m_modalLoop = &loop;
    loop.exec();
    m_modalLoop = nullptr;
    setWindowModality(Qt::NonModal);
}

bool TForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        // Consumes exactly one activation after skipNextActivation; the flag is cleared even when
        // no handler is set.
        if (m_skipActivation)
            m_skipActivation = false;
        else if (OnActivate)
            OnActivate();
    }
    return QWidget::event(event);
}

void TForm::showEvent(QShowEvent* event)
{
    placeOnFirstShow();
    QWidget::showEvent(event);
    // Placement runs before the base handler. Only a show made by the program calls OnShow; a
    // window restored by the window system does not.
    if (!event->spontaneous() && OnShow)
        OnShow();
}

void TForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Only a hide made by the program ends the modal loop; a spontaneous hide, such as minimising,
    // keeps ShowModal waiting.
    if (m_modalLoop && !event->spontaneous())
        m_modalLoop->quit();
}

void TForm::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // The program ends only when the base handler left the close accepted; a refused close keeps
    // it running.
    if (m_mainForm && event->isAccepted())
        QCoreApplication::exit(0);
}

void TForm::placeOnFirstShow()
{
    if (m_placed)
        return;
    m_placed = true;
    QScreen* screen = QGuiApplication::primaryScreen();
    // The flag is set before these checks, so placement is tried only once, even when no screen
    // exists.
    if (!screen || m_position == FormPosition::Default)
        return;
    // ScreenCenter uses the primary screen's area without taskbars; DesktopCenter uses the area of
    // all screens together. Example: area 1920x1040, centre (960,520), frame 400x300, so the form
    // moves to (760,370).
    const QRect area = m_position == FormPosition::ScreenCenter ? screen->availableGeometry()
                                                                 : screen->virtualGeometry();
    const QSize outer = frameGeometry().size();
    move(area.center() - QPoint(outer.width() / 2, outer.height() / 2));
}

TDataModule::TDataModule(const QString& name)
{
    setObjectName(name);
}
