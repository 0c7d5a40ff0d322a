#include "TypingHand.h"

#include <QApplication>
#include <QTest>

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

void typeText(const QString& text)
{
    // The focus may move after any key, to an editor the first key opened.
    for (QChar c : text)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
}
