#pragma once

#include <QList>
#include <QString>

// The statements of the editor's text: separated by ";" outside literals ('...', "...") and
// bracketed names. Offsets are character offsets into the text.
struct StatementSpan {
    int start = 0;    // the first character that is not blank
    QString text;     // trimmed, without its ";"
};

QList<StatementSpan> splitStatements(const QString& text);
// The statement holding the cursor; after the last ";" of a line with nothing behind it, the
// statement before. Empty text when there is none.
StatementSpan statementAt(const QString& text, int cursor);

// Line and column (0-based characters) of an offset into the text.
struct TextPlace {
    int line = 0;
    int column = 0;
};
TextPlace placeOf(const QString& text, int offset);

// A table or column name as the dialect reads it: bracketed when it is not a plain word.
QString bracketedName(const QString& name);
