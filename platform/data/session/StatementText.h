#pragma once

#include <QString>

#include <vector>

// Reading an editor's text as statements of the dialect, without translating them: where one
// statement ends and the next begins, which one the cursor is in, where in it an error
// points, and whether it changes a whole table. Literals ('text', "text"), bracketed and
// quoted names ([name], `name`), #date# literals and /* comments */ are passed over whole,
// so that a ';' or a word inside them counts for nothing.
namespace querysession {

struct StatementSpan {
    int start = 0;   // offset in the editor's text of the statement's first character
    int end = 0;     // offset just past its last character (before the ';')
    QString text;    // the statement, without the ';' and the blanks around it

    bool isEmpty() const { return text.isEmpty(); }
};

// The statements of a text, split at each ';' outside literals, names, dates and comments.
// Stretches that hold only blanks or comments are left out.
std::vector<StatementSpan> splitStatements(const QString& text);

// The statement a cursor offset is in: the one whose stretch, from just after the previous
// ';' up to its own, holds the offset; a cursor just after a ';' followed by a blank or the
// end still takes the statement that ';' ends. A cursor in an empty stretch (blanks after the
// last ';') takes the statement before it, or else the one after it. An empty span when the
// text has none.
StatementSpan statementAt(const QString& text, int cursor);

// Line and column, both from 1, of an offset in a text (a tab is one column).
struct TextPlace {
    int line = 0;     // 0: unknown
    int column = 0;
};
TextPlace placeOf(const QString& text, int offset);

// Where in a statement a message points: the first place, outside literals, of the word or
// name the message quotes ('X', as the provider's messages name the culprit). -1 when the
// message quotes nothing the statement holds, or quotes the whole statement.
int errorOffset(const QString& statement, const QString& message);

// The items of a listing's column list as written ("Year(JoinDate)", "Name AS [Who]"), for a
// statement that begins with SELECT (past DISTINCT, TOP n [PERCENT]); each with whether it
// names itself with AS. Empty for any other statement, or when an item is "*" or "t.*".
struct SelectItem {
    QString text;
    bool named = false;
};
std::vector<SelectItem> selectItems(const QString& statement);

// An UPDATE or DELETE without a WHERE of its own: the table it changes, as written; empty for
// any other statement.
QString wholeTableChange(const QString& statement);

} // namespace querysession
