#pragma once

#include "DialogHost.h"
#include "QtPrinters.h"

#include <QString>

#include <deque>
#include <functional>
#include <vector>

// A record of one box a program showed.
struct Box {
    QString kind;   // "message", "error", "dialog" or "input"
    QString title;
    QString text;
    bool operator==(const Box&) const = default;
};

inline void PrintTo(const Box& box, std::ostream* os)
{
    *os << '[' << box.kind.toStdString() << "] " << box.title.toStdString() << ": "
        << box.text.toStdString();
}

// The dialog host of the tests: it records every box and answers input boxes and message
// dialogs from queues. A box that asks for an answer nobody queued fails the test.
class ScriptedDialogHost : public DialogHost {
public:
    void showMessage(const QString& text) override;
    void showError(const QString& title, const QString& text) override;
    DialogButton messageDlg(const QString& text, DialogKind kind,
                            const QList<DialogButton>& buttons) override;
    QString inputBox(const QString& caption, const QString& prompt,
                     const QString& defaultText) override;

    // An answer for the next input box; std::nullopt-like Cancel is answerCancel().
    void answer(const QString& text) { m_inputs.push_back({text, false}); }
    void answerCancel() { m_inputs.push_back({{}, true}); }
    void answerDialog(DialogButton button) { m_buttons.push_back(button); }

    // Runs while a box is "open", as a modal box would run a nested loop.
    std::function<void(const Box&)> whileOpen;

    // The boxes shown since the last call, oldest first; the record is emptied.
    std::vector<Box> take();
    const std::vector<Box>& boxes() const { return m_boxes; }
    // The texts of the boxes shown since the last call.
    QStringList takeTexts();
    bool answersLeft() const { return !m_inputs.empty() || !m_buttons.empty(); }

private:
    void record(Box box);

    struct Input {
        QString text;
        bool cancel;
    };
    std::vector<Box> m_boxes;
    std::deque<Input> m_inputs;
    std::deque<DialogButton> m_buttons;
};
