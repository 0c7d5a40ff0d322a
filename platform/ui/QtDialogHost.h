#pragma once

#include "DialogHost.h"

// The real boxes: Qt dialogs, modal, over the active window.
class QtDialogHost : public DialogHost {
public:
    void showMessage(const QString& text) override;
    void showError(const QString& title, const QString& text) override;
    DialogButton messageDlg(const QString& text, DialogKind kind,
                            const QList<DialogButton>& buttons) override;
    QString inputBox(const QString& caption, const QString& prompt,
                     const QString& defaultText) override;
};
