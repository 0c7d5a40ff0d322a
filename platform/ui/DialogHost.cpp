/*
 * Keeps the replaceable dialog host and the application title in function-local statics. dialogs()
 * falls back to a Qt host, built on first use, while none is installed. The shorthand functions
 * forward to whichever host is current.
 */
#include "DialogHost.h"

#include "QtDialogHost.h"

namespace {

DialogHost*& installed()
{
    // Only the pointer is stored, so an installed host must stay alive until it is replaced or
    // reset to null.
    static DialogHost* host = nullptr;
    return host;
}

QString& title()
{
    static QString text;
    return text;
}

} // namespace

DialogHost& dialogs()
{
    // Built on the first dialogs() call, even when a test host is installed at that moment.
    static QtDialogHost qtHost;
    DialogHost* host = installed();
    return host ? *host : qtHost;
}

void setDialogHost(DialogHost* host)
{
    installed() = host;
}

QString applicationTitle()
{
    return title();
}

void setApplicationTitle(const QString& text)
{
    title() = text;
}

void ShowMessage(const QString& text)
{
    dialogs().showMessage(text);
}

QString InputBox(const QString& caption, const QString& prompt, const QString& defaultText)
{
    return dialogs().inputBox(caption, prompt, defaultText);
}

DialogButton MessageDlg(const QString& text, DialogKind kind, const QList<DialogButton>& buttons)
{
    return dialogs().messageDlg(text, kind, buttons);
}
