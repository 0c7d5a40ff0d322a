/*
 * Implements the dialog host with Qt boxes. Each method builds a QMessageBox or QInputDialog over
 * the active window, runs it through runModal, and turns the result back into the host's own
 * types. The file-local switches translate DialogButton and DialogKind into Qt buttons, titles and
 * icons. messageDlg uses the button table in both directions: to add the buttons and to find which
 * one was pressed.
 */
#include "QtDialogHost.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

// May be null when no window of the application is active; the box then has no parent, and
// runModal reactivates nothing.
QWidget* owner()
{
    return QApplication::activeWindow();
}

// Runs a box modally, then gives the focus back to the window that had it, also where no
// window manager does, so that window's activation event runs again.
int runModal(QDialog& box)
{
    // A QPointer, so a parent destroyed while the box runs reads as null here and is not touched
    // afterwards.
    QPointer<QWidget> previous = box.parentWidget();
    const int result = box.exec();
    if (previous && previous->isVisible())
        previous->activateWindow();
    return result;
}

QMessageBox::StandardButton standardButton(DialogButton b)
{
    switch (b) {
    case DialogButton::Ok: return QMessageBox::Ok;
    case DialogButton::Cancel: return QMessageBox::Cancel;
    case DialogButton::Abort: return QMessageBox::Abort;
    case DialogButton::Retry: return QMessageBox::Retry;
    case DialogButton::Ignore: return QMessageBox::Ignore;
    case DialogButton::Yes: return QMessageBox::Yes;
    case DialogButton::No: return QMessageBox::No;
    // All and YesToAll both become YesToAll, so when both are offered messageDlg's reverse lookup
    // returns whichever is listed first.
    case DialogButton::All: return QMessageBox::YesToAll;
    case DialogButton::NoToAll: return QMessageBox::NoToAll;
    case DialogButton::YesToAll: return QMessageBox::YesToAll;
    case DialogButton::Close: return QMessageBox::Close;
    case DialogButton::None: break;
    }
    return QMessageBox::NoButton;
}

QString kindTitle(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Warning: return QStringLiteral("Warning");
    case DialogKind::Error: return QStringLiteral("Error");
    case DialogKind::Information: return QStringLiteral("Information");
    case DialogKind::Confirmation: return QStringLiteral("Confirm");
    case DialogKind::Custom: break;
    }
    // Custom boxes take the application's title instead of a kind word.
    return applicationTitle();
}

QMessageBox::Icon kindIcon(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Warning: return QMessageBox::Warning;
    case DialogKind::Error: return QMessageBox::Critical;
    case DialogKind::Information: return QMessageBox::Information;
    case DialogKind::Confirmation: return QMessageBox::Question;
    case DialogKind::Custom: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void QtDialogHost::showMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, applicationTitle(), text, QMessageBox::Ok, owner());
    runModal(box);
}

void QtDialogHost::showError(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, owner());
    runModal(box);
}

DialogButton QtDialogHost::messageDlg(const QString& text, DialogKind kind,
                                      const QList<DialogButton>& buttons)
{
    // Starts with no buttons, so the box shows only those added from the list.
    QMessageBox box(kindIcon(kind), kindTitle(kind), text, QMessageBox::NoButton, owner());
    for (DialogButton b : buttons)
        box.addButton(standardButton(b));
    runModal(box);
    // The clicked Qt button is matched back through the same table, and the first listed
    // DialogButton with that Qt value wins.
    const auto pressed = box.standardButton(box.clickedButton());
    for (DialogButton b : buttons) {
        if (standardButton(b) == pressed)
            return b;
    }
    // Reached when the pressed value matches no listed button, so callers see Cancel then.
    return DialogButton::Cancel;
}

QString QtDialogHost::inputBox(const QString& caption, const QString& prompt,
                               const QString& defaultText)
{
    QInputDialog dialog(owner());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    // A cancelled box returns the default text unchanged rather than an empty string, so a caller
    // cannot tell a cancel from accepting the default.
    return runModal(dialog) == QDialog::Accepted ? dialog.textValue() : defaultText;
}
