/*
 * Records each DialogHost call as a Box through record, which also runs whileOpen when it is set.
 * messageDlg and inputBox then take the oldest answer from their own queue. When that queue is
 * empty they fail the test but still return: the last offered button (Cancel when none was
 * offered) or the default text.
 */
#include "ScriptedDialogHost.h"

#include <gtest/gtest.h>

void ScriptedDialogHost::record(Box box)
{
    m_boxes.push_back(box);
    if (whileOpen)
        whileOpen(box);
}

void ScriptedDialogHost::showMessage(const QString& text)
{
    record({QStringLiteral("message"), applicationTitle(), text});
}

void ScriptedDialogHost::showError(const QString& title, const QString& text)
{
    record({QStringLiteral("error"), title, text});
}

DialogButton ScriptedDialogHost::messageDlg(const QString& text, DialogKind,
                                            const QList<DialogButton>& buttons)
{
    record({QStringLiteral("dialog"), applicationTitle(), text});
    if (m_buttons.empty()) {
        ADD_FAILURE() << "unexpected message dialog: " << qPrintable(text);
        return buttons.isEmpty() ? DialogButton::Cancel : buttons.last();
    }
    const DialogButton b = m_buttons.front();
    m_buttons.pop_front();
    return b;
}

QString ScriptedDialogHost::inputBox(const QString& caption, const QString& prompt,
                                     const QString& defaultText)
{
    record({QStringLiteral("input"), caption, prompt});
    if (m_inputs.empty()) {
        ADD_FAILURE() << "unexpected input box: " << qPrintable(prompt);
        return defaultText;
    }
    const Input in = m_inputs.front();
    m_inputs.pop_front();
    // A queued cancel returns the caller's default text rather than the text stored with it.
    return in.cancel ? defaultText : in.text;
}

std::vector<Box> ScriptedDialogHost::take()
{
    // The record is swapped for an empty one, so TearDown only sees boxes that no test took.
    return std::exchange(m_boxes, {});
}

QStringList ScriptedDialogHost::takeTexts()
{
    QStringList texts;
    for (const Box& b : take())
        texts << b.text;
    return texts;
}
