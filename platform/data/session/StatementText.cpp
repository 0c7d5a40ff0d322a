/*
 * Splits an editor's text into lexical pieces and answers statement-level questions from them.
 * pieces() is the only tokenizer: splitStatements and statementAt group its output into stretches
 * between semicolons, while errorOffset, selectItems and wholeTableChange filter or scan the
 * pieces directly. Every offset is a QString index into the text passed in, so the spans returned
 * can select the editor's text directly.
 */
#include "StatementText.h"

#include <QRegularExpression>

#include <algorithm>

namespace querysession {

namespace {

// '$' may continue a word but cannot start one, so "$x" becomes a one-character Other piece
// followed by the word "x".
bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The pieces of a statement that the readers here care about. A literal or a comment is one
// piece; an unclosed one runs to the end of the text, as the dialect then refuses it anyway.
struct Piece {
    enum Kind { Blank, Comment, Literal, Name, Word, Semi, Open, Close, Other } kind;
    int start;
    int end;       // just past the piece
    QString name;  // a word's text, or a bracketed or quoted name's text
};

// closingOf returns the offset just past the closing quote, searching from `from`. When doubled is
// set, a pair of quotes counts as an escaped quote and is passed over, so in 'it''s' the pair is
// skipped and the last quote closes the literal. It returns n when nothing closes.
int closingOf(const QString& s, int from, QChar quote, bool doubled)
{
    const int n = int(s.size());
    for (int j = from; j < n; ++j) {
        if (s[j] != quote)
            continue;
        if (doubled && j + 1 < n && s[j + 1] == quote) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return n;
}

std::vector<Piece> pieces(const QString& s)
{
    std::vector<Piece> result;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        const int start = i;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace())
                ++i;
            result.push_back({Piece::Blank, start, i, {}});
        } else if (c == u'/' && next == u'*') {
            // An unclosed comment takes in the rest of the text.
            const int close = int(s.indexOf(QStringLiteral("*/"), i + 2));
            i = close < 0 ? n : close + 2;
            result.push_back({Piece::Comment, start, i, {}});
        } else if (c == u'\'' || c == u'"') {
            i = closingOf(s, i + 1, c, true);
            result.push_back({Piece::Literal, start, i, {}});
        } else if (c == u'#') {
            // A date literal; a '#' that closes nothing is an ordinary character.
            const int close = int(s.indexOf(u'#', i + 1));
            // A '#' opens a date only when its closing '#' is on the same line, so "#1/2/2020#" is
            // one literal, while a '#' followed by a newline before the next '#' is a
            // one-character Other piece.
            const int line = int(s.indexOf(u'\n', i + 1));
            if (close < 0 || (line >= 0 && line < close)) {
                ++i;
                result.push_back({Piece::Other, start, i, {}});
            } else {
                i = close + 1;
                result.push_back({Piece::Literal, start, i, {}});
            }
        } else if (c == u'[' || c == u'`') {
            // A bracket closes with ']', and a doubled ']' does not escape it; a backtick closes
            // with a backtick, and a doubled backtick stays inside the name.
            const QChar quote = c == u'[' ? QChar(u']') : c;
            i = closingOf(s, i + 1, quote, quote == u'`');
            // bodyEnd drops the closing quote only when one was found, so an unclosed "[abc" still
            // yields the name "abc".
            const int bodyEnd = i > start + 1 && s[i - 1] == quote ? i - 1 : i;
            result.push_back({Piece::Name, start, i, s.mid(start + 1, bodyEnd - start - 1)});
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(s[i]))
                ++i;
            result.push_back({Piece::Word, start, i, s.mid(start, i - start)});
        } else if (c.isDigit()) {
            // A number runs over letters, digits and dots, so "1e5" or "3.14" is one piece; it is
            // an Other piece with no name, so it never matches a word.
            while (i < n && (s[i].isLetterOrNumber() || s[i] == u'.'))
                ++i;
            result.push_back({Piece::Other, start, i, {}});
        } else {
            ++i;
            // Only ';', '(' and ')' get their own kinds; every other single character, the ','
            // included, is Other.
            const Piece::Kind kind = c == u';' ? Piece::Semi : c == u'(' ? Piece::Open : c == u')' ? Piece::Close : Piece::Other;
            result.push_back({kind, start, i, {}});
        }
    }
    return result;
}

bool isWord(const Piece& p, const char* word)
{
    return p.kind == Piece::Word && p.name.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool meaningful(const Piece& p)
{
    return p.kind != Piece::Blank && p.kind != Piece::Comment;
}

// The stretches between semicolons, each with the pieces that hold something.
struct Stretch {
    int from = 0;   // just after the previous ';'
    int to = 0;     // at its own ';' (or the end of the text)
    int first = -1; // the first and last meaningful piece
    int last = -1;
};

// There is always one more stretch than there are ';' pieces, because the last one runs to the end
// of the text: "a;b" gives two stretches, and "a;" gives a second, empty one.
std::vector<Stretch> stretches(const QString& text, const std::vector<Piece>& all)
{
    std::vector<Stretch> result;
    Stretch current;
    for (int k = 0; k < int(all.size()); ++k) {
        const Piece& p = all[k];
        if (p.kind == Piece::Semi) {
            current.to = p.start;
            result.push_back(current);
            current = Stretch{};
            current.from = p.end;
            continue;
        }
        if (meaningful(p)) {
            if (current.first < 0)
                current.first = k;
            current.last = k;
        }
    }
    current.to = int(text.size());
    result.push_back(current);
    return result;
}

StatementSpan spanOf(const QString& text, const std::vector<Piece>& all, const Stretch& s)
{
    StatementSpan span;
    // A stretch holding only blanks or comments gives an empty span placed at its start.
    if (s.first < 0) {
        span.start = span.end = s.from;
        return span;
    }
    span.start = all[s.first].start;
    span.end = all[s.last].end;
    span.text = text.mid(span.start, span.end - span.start);
    return span;
}

} // namespace

std::vector<StatementSpan> splitStatements(const QString& text)
{
    const std::vector<Piece> all = pieces(text);
    std::vector<StatementSpan> result;
    for (const Stretch& s : stretches(text, all))
        if (s.first >= 0)
            result.push_back(spanOf(text, all, s));
    return result;
}

StatementSpan statementAt(const QString& text, int cursor)
{
    const std::vector<Piece> all = pieces(text);
    const std::vector<Stretch> list = stretches(text, all);
    // The default is the last stretch. It matters only for a cursor beyond the end of the text,
    // because the last stretch's `to` equals the text's length.
    int here = int(list.size()) - 1;
    for (int k = 0; k < int(list.size()); ++k) {
        // A stretch owns its closing ';': a cursor just after "...;" still means that one,
        // unless the next statement begins right there.
        const int after = list[k].to + 1;
        // In "a; b" a cursor at 2 follows "a;" and has a blank after it, so it takes "a". In "a;b"
        // the next character is 'b', so a cursor at 2 falls to the second stretch and takes "b".
        if (cursor <= list[k].to
            || (cursor == after && (after >= text.size() || text[after].isSpace()))) {
            here = k;
            break;
        }
    }
    if (list[here].first >= 0)
        return spanOf(text, all, list[here]);
    // The search goes back first and then forward, so blanks after the last ';' take the statement
    // before them.
    for (int k = here - 1; k >= 0; --k)
        if (list[k].first >= 0)
            return spanOf(text, all, list[k]);
    for (int k = here + 1; k < int(list.size()); ++k)
        if (list[k].first >= 0)
            return spanOf(text, all, list[k]);
    return {};
}

TextPlace placeOf(const QString& text, int offset)
{
    if (offset < 0 || offset > text.size())
        return {};
    // Line and column both start at 1; each character before the offset moves the column on, and
    // each '\n' moves to the next line and resets the column, so offset 0 is 1:1. An offset equal
    // to the length is accepted, and an offset out of range returns 0:0.
    TextPlace place{1, 1};
    for (int i = 0; i < offset; ++i) {
        if (text[i] == u'\n') {
            ++place.line;
            place.column = 1;
        } else {
            ++place.column;
        }
    }
    return place;
}

int errorOffset(const QString& statement, const QString& message)
{
    // Only the first single-quoted stretch in the message is used, and any later quotes are
    // ignored.
    static const QRegularExpression quoted(QStringLiteral("'([^']+)'"));
    const QRegularExpressionMatch m = quoted.match(message);
    if (!m.hasMatch())
        return -1;
    QString culprit = m.captured(1).trimmed();
    if (culprit.isEmpty() || culprit.size() >= statement.trimmed().size())
        return -1;
    const std::vector<Piece> all = pieces(statement);
    // A name the provider gives with its table ("m.Nmae") is written with a dot or apart.
    const QString lastPart = culprit.section(u'.', -1);
    // Only word pieces and bracketed or quoted name pieces are compared, so a match inside a
    // literal or a comment is never taken, and the first match in the text wins.
    for (const Piece& p : all)
        if ((p.kind == Piece::Word || p.kind == Piece::Name)
            && (p.name.compare(culprit, Qt::CaseInsensitive) == 0 || p.name.compare(lastPart, Qt::CaseInsensitive) == 0))
            return p.start;
    // Else the text itself (an operator, a piece of an expression), outside literals; a
    // plain word found nowhere as a word is not there.
    if (std::all_of(culprit.begin(), culprit.end(), isWordChar))
        return -1;
    // The search runs case-insensitively from one character past each earlier hit, until a hit
    // falls outside every literal and comment or no hit remains.
    for (int from = 0;;) {
        const int at = int(statement.indexOf(culprit, from, Qt::CaseInsensitive));
        if (at < 0)
            return -1;
        const bool inside = std::any_of(all.begin(), all.end(), [&](const Piece& p) {
            return (p.kind == Piece::Literal || p.kind == Piece::Comment) && p.start < at && at < p.end;
        });
        if (!inside)
            return at;
        from = at + 1;
    }
}

std::vector<SelectItem> selectItems(const QString& statement)
{
    // Blanks and comments are dropped first, so the indices into `all` count only meaningful
    // pieces, and words are compared with the case ignored.
    std::vector<Piece> all;
    for (const Piece& p : pieces(statement))
        if (meaningful(p))
            all.push_back(p);
    if (all.empty() || !isWord(all[0], "SELECT"))
        return {};
    size_t k = 1;
    while (k < all.size() && (isWord(all[k], "DISTINCT") || isWord(all[k], "DISTINCTROW") || isWord(all[k], "ALL")))
        ++k;
    // TOP is taken to be followed by exactly one piece for its number, so "SELECT TOP 10 PERCENT
    // Name" starts the items at Name.
    if (k < all.size() && isWord(all[k], "TOP")) {
        k += 2;   // TOP and its number
        if (k < all.size() && isWord(all[k], "PERCENT"))
            ++k;
    }
    std::vector<SelectItem> items;
    int depth = 0;
    size_t first = k;
    // The lambda returns false for an empty item (two commas in a row, or nothing after SELECT)
    // and for a star item, and either case makes the whole result empty.
    auto close = [&](size_t end) {   // the item of pieces [first, end)
        if (end <= first)
            return false;
        SelectItem item;
        // The text is cut from the statement itself, so blanks and comments inside an item stay as
        // written.
        item.text = statement.mid(all[first].start, all[end - 1].end - all[first].start);
        const QChar last = statement[all[end - 1].start];
        if (end - first == 1 && last == u'*')
            return false;
        if (end - first >= 2 && last == u'*' && statement[all[end - 2].start] == u'.')
            return false;
        int inner = 0;   // an AS inside parentheses is a subquery's own
        for (size_t j = first; j < end; ++j) {
            inner += all[j].kind == Piece::Open ? 1 : all[j].kind == Piece::Close ? -1 : 0;
            // named becomes true on an AS at the item's own level, as in "Name AS [Who]", but not
            // in "(SELECT x AS y FROM t)".
            item.named = item.named || (inner == 0 && isWord(all[j], "AS"));
        }
        items.push_back(item);
        return true;
    };
    // Commas split items only at depth 0, so a function's arguments stay in one item; the list
    // ends at the first clause word at depth 0, or at the statement's end.
    for (; k < all.size(); ++k) {
        const Piece& p = all[k];
        if (p.kind == Piece::Open) {
            ++depth;
        } else if (p.kind == Piece::Close) {
            --depth;
        } else if (depth == 0 && p.kind == Piece::Other && statement[p.start] == u',') {
            if (!close(k))
                return {};
            first = k + 1;
        } else if (depth == 0 && (isWord(p, "FROM") || isWord(p, "INTO") || isWord(p, "UNION") || isWord(p, "WHERE")
                                  || isWord(p, "ORDER") || isWord(p, "GROUP") || isWord(p, "HAVING"))) {
            break;
        }
    }
    if (!close(k))
        return {};
    return items;
}

QString wholeTableChange(const QString& statement)
{
    std::vector<Piece> all;
    for (const Piece& p : pieces(statement))
        if (meaningful(p))
            all.push_back(p);
    if (all.empty())
        return {};
    // For "UPDATE t SET ..." the table is the piece right after UPDATE; for "DELETE FROM t" it is
    // the piece after the first FROM at depth 0.
    const bool update = isWord(all[0], "UPDATE");
    const bool remove = isWord(all[0], "DELETE");
    if (!update && !remove)
        return {};
    int depth = 0;
    int tableAt = -1;
    for (int k = 1; k < int(all.size()); ++k) {
        const Piece& p = all[k];
        if (p.kind == Piece::Open)
            ++depth;
        else if (p.kind == Piece::Close)
            --depth;
        else if (depth == 0 && isWord(p, "WHERE"))
            return {};
        if (tableAt < 0 && depth == 0) {
            if (update && k == 1)
                tableAt = k;
            else if (remove && isWord(p, "FROM") && k + 1 < int(all.size()))
                tableAt = k + 1;
        }
    }
    // The chosen piece must be a word or a bracketed or quoted name, so "UPDATE (" or a DELETE
    // with no FROM followed by a piece gives an empty result.
    if (tableAt < 0 || (all[tableAt].kind != Piece::Word && all[tableAt].kind != Piece::Name))
        return {};
    // The table is returned as written, brackets included: "DELETE FROM [My Table]" returns "[My
    // Table]".
    return statement.mid(all[tableAt].start, all[tableAt].end - all[tableAt].start);
}

} // namespace querysession
