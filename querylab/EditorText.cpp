/*
 * Splits editor text into statements at semicolons that lie outside quotes and brackets, finds the
 * statement under a cursor, converts an offset into line and column, and brackets names that are
 * not plain words. pieces does the scanning; spanOf trims each piece to its text and its start
 * offset.
 */
#include "EditorText.h"

#include <QRegularExpression>

namespace {

// Offsets of one run of text between separators.
struct Piece {
    int from;
    int to;   // past the last character, before the ";"
};

// open holds the character that ends the current literal: the same quote for ' and ", and ] for [.
// Inside a literal, a semicolon does not split. A trailing piece is always added, so n separators
// give n+1 pieces; for example "a;b" gives {0,1} and {2,3}.
QList<Piece> pieces(const QString& text)
{
    QList<Piece> result;
    QChar open;
    int from = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!open.isNull()) {
            if (c == open)
                open = QChar();
        } else if (c == u'\'' || c == u'"') {
            open = c;
        } else if (c == u'[') {
            open = u']';
        } else if (c == u';') {
            result.append({from, i});
            from = i + 1;
        }
    }
    result.append({from, int(text.size())});
    return result;
}

StatementSpan spanOf(const QString& text, const Piece& piece)
{
    int from = piece.from;
    int to = piece.to;
    // Trimming moves the start past leading blanks, so StatementSpan::start points at the first
    // real character.
    while (from < to && text[from].isSpace())
        ++from;
    while (to > from && text[to - 1].isSpace())
        --to;
    return {from, text.mid(from, to - from)};
}

} // namespace

QList<StatementSpan> splitStatements(const QString& text)
{
    QList<StatementSpan> spans;
    for (const Piece& piece : pieces(text)) {
        StatementSpan span = spanOf(text, piece);
        // Empty pieces, such as those from ";;" or a trailing ";", are dropped.
        if (!span.text.isEmpty())
            spans.append(span);
    }
    return spans;
}

StatementSpan statementAt(const QString& text, int cursor)
{
    const QList<Piece> all = pieces(text);
    for (int i = 0; i < all.size(); ++i) {
        // A cursor equal to a piece's end, just before its ";", belongs to that piece. Any cursor
        // past the last separator takes the last piece. For "a; b", cursor 1 gives "a" and cursor
        // 2 gives "b".
        if (cursor > all[i].to && i + 1 < all.size())
            continue;
        StatementSpan span = spanOf(text, all[i]);
        // The cursor behind a statement's ";" with only blanks after it means that statement.
        if (span.text.isEmpty() && i > 0)
            return spanOf(text, all[i - 1]);
        return span;
    }
    return {};
}

TextPlace placeOf(const QString& text, int offset)
{
    TextPlace place;
    offset = qBound(0, offset, int(text.size()));
    for (int i = 0; i < offset; ++i) {
        if (text[i] == u'\n') {
            ++place.line;
            place.column = 0;
        } else {
            ++place.column;
        }
    }
    return place;
}

QString bracketedName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // "Qty" stays as it is; "Order Date" or "2nd" becomes "[Order Date]" or "[2nd]".
    if (plain.match(name).hasMatch())
        return name;
    return u'[' + name + u']';
}
