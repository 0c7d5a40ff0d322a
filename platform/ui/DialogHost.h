#pragma once

#include <QString>
#include <QStringList>

// Kinds of the message dialog's icon and its buttons' results.
enum class DialogKind { Warning, Error, Information, Confirmation, Custom };
enum class DialogButton { None, Ok, Cancel, Abort, Retry, Ignore, Yes, No, All, NoToAll, YesToAll, Close };

// Every modal box the programs show goes through one host, so that tests can answer them.
class DialogHost {
public:
    virtual ~DialogHost() = default;

    // A plain message box titled with the application title, with an OK button.
    virtual void showMessage(const QString& text) = 0;
    // The error box that failures end in.
    virtual void showError(const QString& title, const QString& text) = 0;
    // A message dialog with an icon and a set of buttons; returns the button pressed.
    virtual DialogButton messageDlg(const QString& text, DialogKind kind,
                                    const QList<DialogButton>& buttons) = 0;
    // An input box; Cancel gives the default text.
    virtual QString inputBox(const QString& caption, const QString& prompt,
                             const QString& defaultText) = 0;
};

DialogHost& dialogs();
// Replaces the host; null brings back the Qt dialogs.
void setDialogHost(DialogHost* host);

// The title every box without a caption of its own bears.
QString applicationTitle();
void setApplicationTitle(const QString& title);

// Shorthands the handlers call.
void ShowMessage(const QString& text);
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultText);
DialogButton MessageDlg(const QString& text, DialogKind kind, const QList<DialogButton>& buttons);
