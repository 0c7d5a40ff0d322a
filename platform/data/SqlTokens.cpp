/*
 * Splits a statement of the dialect into tokens in one left-to-right scan, turning each literal
 * and quoted name into SQLite's form as it is read. Text literals and names go through sqlText and
 * sqlName, which double the quote character inside and wrap the value. #date# literals are parsed
 * and checked into ISO text by dateLiteral. A malformed piece, such as an unclosed quote, comment
 * or date, ends the scan through syntaxError, which throws with the whole statement in its
 * message, so a partial token list is never returned.
 */
#include "SqlTokens.h"

#include "Exceptions.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace jetsql {

[[noreturn]] void syntaxError(const QString& what, const QString& statement)
{
    // Throws, so a caller's code after the call never runs.
    throw EOleException(QStringLiteral("Syntax error (%1) in query expression '%2'.").arg(what, statement));
}

QString sqlText(const QString& value)
{
    QString escaped = value;
    // Example: O'Brien becomes 'O''Brien'.
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

QString sqlName(const QString& name)
{
    QString escaped = name;
    // Example: a"b becomes "a""b", so spaces or keywords can sit inside a name.
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

namespace {

// A #date# literal: year first ("2018/10/30", "2018-10-30") or month first as the engine
// reads it ("10/30/2018"), with an optional time.
QString dateLiteral(const QString& body, const QString& statement)
{
    static const QRegularExpression yearFirst(
        QStringLiteral("^\\s*(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?)?\\s*$"));
    static const QRegularExpression monthFirst(
        QStringLiteral("^\\s*(\\d{1,2})[-/](\\d{1,2})[-/](\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?)?\\s*$"));
    int year, month, day;
    // Year-first is tried first; a body matching neither pattern is refused.
    QRegularExpressionMatch m = yearFirst.match(body);
    if (m.hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
    } else {
        m = monthFirst.match(body);
        if (!m.hasMatch())
            syntaxError(QStringLiteral("date"), statement);
        month = m.captured(1).toInt();
        day = m.captured(2).toInt();
        year = m.captured(3).toInt();
    }
    // QDate rejects impossible days, so #2018/2/30# or a month of 13 is a syntax error rather than
    // a rolled-over date.
    const QDate date(year, month, day);
    if (!date.isValid())
        syntaxError(QStringLiteral("date"), statement);
    QString result = date.toString(Qt::ISODate);
    // Capture 4 is empty when the literal has no time part.
    if (!m.captured(4).isEmpty()) {
        int hour = m.captured(4).toInt();
        const QString half = m.captured(7).toUpper();
        // Converts the 12-hour clock: 3 PM gives 15, 12 PM stays 12, and 12 AM gives 0.
        if (half == QLatin1String("PM") && hour < 12)
            hour += 12;
        if (half == QLatin1String("AM") && hour == 12)
            hour = 0;
        const QTime time(hour, m.captured(5).toInt(), m.captured(6).toInt());
        if (!time.isValid())
            syntaxError(QStringLiteral("date"), statement);
        // Midnight adds nothing, so #10/30/2018 12:00 AM# gives '2018-10-30', the same as a bare
        // date, while #10/30/2018 3:05 PM# gives '2018-10-30 15:05:00'.
        if (time.msecsSinceStartOfDay() != 0)
            result += u' ' + time.toString(QStringLiteral("HH:mm:ss"));
    }
    return sqlText(result);
}

} // namespace

bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> tokens;
    const int n = int(s.size());
    int i = 0;
    // Collects the quoted body into body and returns the index just past the closing quote.
    auto closing = [&](QChar quote, int from, QString& body) {
        // The body up to the closing quote; a doubled quote stands for one.
        for (int j = from; j < n; ++j) {
            if (s[j] == quote) {
                // Doubling is no escape for square brackets, so the first ] always ends the name.
                if (j + 1 < n && s[j + 1] == quote && quote != u']') {
                    body += quote;
                    ++j;
                    continue;
                }
                return j + 1;
            }
            body += s[j];
        }
        // Reached only when the input ends inside the quotes.
        syntaxError(QStringLiteral("missing closing %1").arg(quote), s);
    };
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        if (c.isSpace()) {
            int j = i;
            while (j < n && s[j].isSpace())
                ++j;
            // A run of blanks, tabs or line breaks collapses into one space, which keeps words
            // apart but drops the original layout.
            tokens.push_back({Tok::Space, QStringLiteral(" ")});
            i = j;
        } else if (c == u'/' && next == u'*') {
            const int j = int(s.indexOf(QStringLiteral("*/"), i + 2));
            if (j < 0)
                syntaxError(QStringLiteral("missing end of comment"), s);
            i = j + 2;
            tokens.push_back({Tok::Comment, QStringLiteral(" ")});
        } else if (isWordStart(c)) {
            int j = i;
            while (j < n && isWordChar(s[j]))
                ++j;
            tokens.push_back({Tok::Word, s.mid(i, j - i)});
            i = j;
        } else if (c.isDigit() || (c == u'.' && next.isDigit())) {
            int j = i;
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            // The exponent is taken only when digits follow: 1.5e-3 is one number, while in 1e the
            // e is left to be read as a word.
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                int k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < n && s[k].isDigit()) {
                    while (k < n && s[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            tokens.push_back({Tok::Number, s.mid(i, j - i)});
            i = j;
        } else if (c == u'\'' || c == u'"') {
            QString body;
            i = closing(c, i + 1, body);
            tokens.push_back({Tok::Text, sqlText(body)});
        } else if (c == u'[' || c == u'`') {
            QString body;
            i = closing(c == u'[' ? QChar(u']') : c, i + 1, body);
            tokens.push_back({Tok::Name, sqlName(body)});
        } else if ((c == u':' || c == u'@') && isWordStart(next)) {
            int j = i + 1;
            while (j < n && isWordChar(s[j]))
                ++j;
            tokens.push_back({Tok::Param, u':' + s.mid(i + 1, j - i - 1)});
            i = j;
        } else if (c == u'?') {
            tokens.push_back({Tok::Param, QStringLiteral("?")});
            ++i;
        } else if (c == u'#') {
            // The date body runs to the next # with no escaping, and the token is flagged as a
            // date.
            const int j = int(s.indexOf(u'#', i + 1));
            if (j < 0)
                syntaxError(QStringLiteral("missing closing #"), s);
            tokens.push_back({Tok::Text, dateLiteral(s.mid(i + 1, j - i - 1), s), true});
            i = j + 1;
        } else if (c == u'(') {
            tokens.push_back({Tok::Open, QStringLiteral("(")});
            ++i;
        } else if (c == u')') {
            tokens.push_back({Tok::Close, QStringLiteral(")")});
            ++i;
        } else if (c == u',') {
            tokens.push_back({Tok::Comma, QStringLiteral(",")});
            ++i;
        } else if (c == u';') {
            tokens.push_back({Tok::Semi, QStringLiteral(";")});
            ++i;
        } else if (c == u'.') {
            tokens.push_back({Tok::Dot, QStringLiteral(".")});
            ++i;
        } else {
            // Only these pairs are kept whole; any other character becomes a one-character Op, so
            // => is read as = then >.
            static const QStringList pairs{QStringLiteral("<="), QStringLiteral(">="),
                                           QStringLiteral("<>"), QStringLiteral("!="),
                                           QStringLiteral("=="), QStringLiteral("||"),
                                           QStringLiteral("<<"), QStringLiteral(">>")};
            const QString two = s.mid(i, 2);
            const int length = pairs.contains(two) ? 2 : 1;
            tokens.push_back({Tok::Op, s.mid(i, length)});
            i += length;
        }
    }
    return tokens;
}

} // namespace jetsql
