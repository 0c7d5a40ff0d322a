#pragma once

#include <QString>
#include <Qt>

#include <gtest/gtest.h>

#include <ostream>

// A user's hand on the keyboard in tests: keys go where the user's keys go, to the focused
// widget, which is a cell's editor once a grid has opened one.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
// Types the text one key at a time.
void typeText(const QString& text);

// How long a hand waits between a click and its first key, and between keys.
struct TypingPace {
    const char* name;
    int delayMs;
};

inline void PrintTo(const TypingPace& pace, std::ostream* os)
{
    *os << pace.name;
}

// From a script's zero delay to an ordinary typist's quarter second; every pace is below
// the double-click interval, within which a click may still lead to something.
inline auto typingPaces()
{
    return ::testing::Values(TypingPace{"Immediate", 0}, TypingPace{"Quick", 100},
                             TypingPace{"Ordinary", 250});
}
