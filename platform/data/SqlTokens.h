#pragma once

#include <QString>

#include <vector>

// Reading a statement of the dialect: its tokens, with literals and names already in
// SQLite's form, so that nothing later ever looks inside them.
namespace jetsql {

enum class Tok { Space, Comment, Word, Name, Number, Text, Param, Op, Open, Close, Comma, Semi, Dot };

struct Token {
    Tok kind;
    QString text;   // in SQLite's form for literals and quoted names
    bool date = false;   // a #date# literal, which "&" joins in the short date format
};

[[noreturn]] void syntaxError(const QString& what, const QString& statement);

QString sqlText(const QString& value);
QString sqlName(const QString& name);

bool isWordStart(QChar c);
bool isWordChar(QChar c);

// "text" and 'text' become 'text', [name] and `name` "name", #date# ISO-8601 text; a run of
// blanks is one Space, a /* comment */ one Comment.
std::vector<Token> tokenize(const QString& s);

} // namespace jetsql
