#include "SqlDialect.h"

#include "Collation.h"
#include "Exceptions.h"

#include <QDate>
#include <QHash>
#include <QTime>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace {

enum class Tok { Space, Comment, Word, Name, Number, Text, Param, Op, Open, Close, Comma, Semi, Dot };

struct Token {
    Tok kind;
    QString text;   // in SQLite's form for literals and quoted names
};

[[noreturn]] void syntaxError(const QString& what, const QString& statement)
{
    throw EOleException(QStringLiteral("Syntax error (%1) in query expression '%2'.").arg(what, statement));
}

QString sqlText(const QString& value)
{
    QString escaped = value;
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

QString sqlName(const QString& name)
{
    QString escaped = name;
    escaped.replace(u'"', QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

// A #date# literal: year first ("2018/10/30", "2018-10-30") or month first as the engine
// reads it ("10/30/2018"), with an optional time.
QString dateLiteral(const QString& body, const QString& statement)
{
    static const QRegularExpression yearFirst(
        QStringLiteral("^\\s*(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?)?\\s*$"));
    static const QRegularExpression monthFirst(
        QStringLiteral("^\\s*(\\d{1,2})[-/](\\d{1,2})[-/](\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?)?\\s*$"));
    int year, month, day;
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
    const QDate date(year, month, day);
    if (!date.isValid())
        syntaxError(QStringLiteral("date"), statement);
    QString result = date.toString(Qt::ISODate);
    if (!m.captured(4).isEmpty()) {
        int hour = m.captured(4).toInt();
        const QString half = m.captured(7).toUpper();
        if (half == QLatin1String("PM") && hour < 12)
            hour += 12;
        if (half == QLatin1String("AM") && hour == 12)
            hour = 0;
        const QTime time(hour, m.captured(5).toInt(), m.captured(6).toInt());
        if (!time.isValid())
            syntaxError(QStringLiteral("date"), statement);
        if (time.msecsSinceStartOfDay() != 0)
            result += u' ' + time.toString(QStringLiteral("HH:mm:ss"));
    }
    return sqlText(result);
}

bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> tokens;
    const int n = int(s.size());
    int i = 0;
    auto closing = [&](QChar quote, int from, QString& body) {
        // The body up to the closing quote; a doubled quote stands for one.
        for (int j = from; j < n; ++j) {
            if (s[j] == quote) {
                if (j + 1 < n && s[j + 1] == quote && quote != u']') {
                    body += quote;
                    ++j;
                    continue;
                }
                return j + 1;
            }
            body += s[j];
        }
        syntaxError(QStringLiteral("missing closing %1").arg(quote), s);
    };
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        if (c.isSpace()) {
            int j = i;
            while (j < n && s[j].isSpace())
                ++j;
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
            const int j = int(s.indexOf(u'#', i + 1));
            if (j < 0)
                syntaxError(QStringLiteral("missing closing #"), s);
            tokens.push_back({Tok::Text, dateLiteral(s.mid(i + 1, j - i - 1), s)});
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

// The engine's functions and the connection's functions that stand in for them.
const QHash<QString, QString>& functionNames()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("LEFT"), QStringLiteral("jet_left")},
        {QStringLiteral("RIGHT"), QStringLiteral("jet_right")},
        {QStringLiteral("MID"), QStringLiteral("jet_mid")},
        {QStringLiteral("LEN"), QStringLiteral("jet_len")},
        {QStringLiteral("UCASE"), QStringLiteral("jet_ucase")},
        {QStringLiteral("LCASE"), QStringLiteral("jet_lcase")},
        {QStringLiteral("YEAR"), QStringLiteral("jet_year")},
        {QStringLiteral("MONTH"), QStringLiteral("jet_month")},
        {QStringLiteral("DAY"), QStringLiteral("jet_day")},
        {QStringLiteral("ROUND"), QStringLiteral("jet_round")},
        {QStringLiteral("FORMAT"), QStringLiteral("jet_format")},
        {QStringLiteral("NOW"), QStringLiteral("jet_now")},
        {QStringLiteral("DATE"), QStringLiteral("jet_date")},
    };
    return names;
}

// Functions that SQLite has with the engine's meaning, and words that take a parenthesis.
bool isKnownCall(const QString& upper)
{
    static const QSet<QString> words{
        QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"),
        QStringLiteral("MIN"), QStringLiteral("MAX"), QStringLiteral("ABS"),
        QStringLiteral("TRIM"), QStringLiteral("LTRIM"), QStringLiteral("RTRIM"),
        QStringLiteral("IIF"), QStringLiteral("INSTR"), QStringLiteral("REPLACE"),
        QStringLiteral("ANY"), QStringLiteral("SOME")};
    return words.contains(upper) || functionNames().contains(upper);
}

// The operators of the dialect; SQLite has more (||, %, <<, ~, ...) that the engine lacks.
bool isDialectOperator(const QString& op)
{
    static const QSet<QString> operators{
        QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<="),
        QStringLiteral(">="), QStringLiteral("<>"), QStringLiteral("+"), QStringLiteral("-"),
        QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("&")};
    return operators.contains(op);
}

// Statements that define tables, whose column types take sizes ("TEXT(50)").
bool isDefinition(const std::vector<Token>& tokens)
{
    for (const Token& t : tokens) {
        if (t.kind == Tok::Space || t.kind == Tok::Comment)
            continue;
        const QString upper = t.text.toUpper();
        return t.kind == Tok::Word
               && (upper == QLatin1String("CREATE") || upper == QLatin1String("ALTER")
                   || upper == QLatin1String("DROP"));
    }
    return false;
}

// Words that end an operand: the additive chains and comparisons stop at them.
bool isBoundaryWord(const QString& word)
{
    static const QSet<QString> words{
        QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"),
        QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"),
        QStringLiteral("LIKE"), QStringLiteral("GLOB"), QStringLiteral("IS"),
        QStringLiteral("IN"), QStringLiteral("BETWEEN"), QStringLiteral("AS"),
        QStringLiteral("ORDER"), QStringLiteral("GROUP"), QStringLiteral("BY"),
        QStringLiteral("HAVING"), QStringLiteral("ON"), QStringLiteral("JOIN"),
        QStringLiteral("INNER"), QStringLiteral("OUTER"), QStringLiteral("CROSS"),
        QStringLiteral("NATURAL"), QStringLiteral("LEFT"), QStringLiteral("RIGHT"),
        QStringLiteral("FULL"), QStringLiteral("USING"), QStringLiteral("UNION"),
        QStringLiteral("ALL"), QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"),
        QStringLiteral("DISTINCT"), QStringLiteral("SET"), QStringLiteral("VALUES"),
        QStringLiteral("INTO"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
        QStringLiteral("INSERT"), QStringLiteral("CASE"), QStringLiteral("WHEN"),
        QStringLiteral("THEN"), QStringLiteral("ELSE"), QStringLiteral("END"),
        QStringLiteral("ASC"), QStringLiteral("DESC"), QStringLiteral("LIMIT"),
        QStringLiteral("OFFSET"), QStringLiteral("ESCAPE"), QStringLiteral("EXISTS"),
        QStringLiteral("DEFAULT")};
    return words.contains(word.toUpper());
}

bool isComparison(const QString& op)
{
    return op == u'=' || op == QLatin1String("==") || op == u'<' || op == u'>'
           || op == QLatin1String("<=") || op == QLatin1String(">=")
           || op == QLatin1String("<>") || op == QLatin1String("!=");
}

// Pass one: literals, names and words that map one to one. What the dialect does not have,
// or what SQLite would run with another meaning, is refused here.
std::vector<Token> mapTokens(std::vector<Token> tokens, const QString& statement)
{
    const bool definition = isDefinition(tokens);
    std::vector<Token> out;
    auto nextSolid = [&](size_t i) {
        size_t j = i + 1;
        while (j < tokens.size() && (tokens[j].kind == Tok::Space || tokens[j].kind == Tok::Comment))
            ++j;
        return j;
    };
    auto previousSolid = [&]() -> const Token* {
        for (auto it = out.rbegin(); it != out.rend(); ++it)
            if (it->kind != Tok::Space && it->kind != Tok::Comment)
                return &*it;
        return nullptr;
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        Token t = tokens[i];
        if (t.kind == Tok::Comment)
            t.kind = Tok::Space;
        if (t.kind == Tok::Op && !isDialectOperator(t.text))
            syntaxError(QStringLiteral("operator %1 is not supported").arg(t.text), statement);
        if (t.kind == Tok::Word) {
            const QString upper = t.text.toUpper();
            const size_t j = nextSolid(i);
            const bool call = j < tokens.size() && tokens[j].kind == Tok::Open;
            const Token* before = previousSolid();
            const bool qualified = before && before->kind == Tok::Dot;
            const bool afterInto = before && before->kind == Tok::Word
                                   && before->text.compare(QLatin1String("INTO"), Qt::CaseInsensitive) == 0;
            if (!qualified && (upper == QLatin1String("MOD")
                               || (upper == QLatin1String("TOP") && before
                                   && before->text.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0)))
                syntaxError(QStringLiteral("%1 is not supported").arg(upper), statement);
            if (!qualified && call && !definition && !afterInto && !isBoundaryWord(t.text) && !isKnownCall(upper))
                throw EOleException(QStringLiteral("Undefined function '%1' in expression.").arg(t.text));
            if (!qualified && call && functionNames().contains(upper)) {
                t.text = functionNames().value(upper);
            } else if (!qualified && !call && (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE"))) {
                t = {Tok::Number, upper == QLatin1String("TRUE") ? QStringLiteral("-1") : QStringLiteral("0")};
            } else if (upper == QLatin1String("DELETE") && j < tokens.size()
                       && tokens[j].kind == Tok::Op && tokens[j].text == u'*') {
                out.push_back(t);
                i = j;   // DELETE * FROM: the star names no columns
                continue;
            }
        }
        out.push_back(t);
    }
    return out;
}

// Pass two: one level of parentheses at a time. The terms of an additive chain are joined by
// calls of jet_plus and jet_minus, which know dates; "&" joins the chains' values as texts
// (jet_concat), binding looser than "+" and "-" and tighter than comparisons; the right side of a comparison and each ORDER BY / GROUP BY term
// compare text without regard to case.
class Rewriter {
public:
    Rewriter(const std::vector<Token>& tokens, const QString& statement)
        : m_tokens(tokens), m_statement(statement), m_definition(isDefinition(tokens)) {}

    QString level(size_t begin, size_t end, size_t* stop = nullptr)
    {
        Level state;
        state.folding = !m_definition;
        state.statement = &m_statement;
        size_t i = begin;
        while (i < end) {
            const Token& t = m_tokens[i];
            switch (t.kind) {
            case Tok::Space:
            case Tok::Comment:
                break;
            case Tok::Open: {
                // Nesting deeper than any statement needs is refused before it can exhaust
                // the stack.
                if (m_depth == maxNesting)
                    syntaxError(QStringLiteral("nested too deeply"), m_statement);
                ++m_depth;
                size_t close = 0;
                const QString inner = level(i + 1, end, &close);
                --m_depth;
                if (close >= end)
                    syntaxError(QStringLiteral("missing )"), m_statement);
                const QString group = u'(' + inner + u')';
                if (state.lastWasCallable && !state.term.isEmpty())
                    state.term.last() += group;
                else
                    state.operand(group, false);
                state.lastWasCallable = false;
                state.operandEnds = true;
                i = close;
                break;
            }
            case Tok::Close:
                if (stop) {
                    state.finish();
                    *stop = i;
                    return state.result();
                }
                syntaxError(QStringLiteral("extra )"), m_statement);
            case Tok::Dot:
                if (state.term.isEmpty())
                    syntaxError(QStringLiteral("misplaced ."), m_statement);
                state.term.last() += u'.';
                state.joinNext = true;
                break;
            case Tok::Word:
                if (!state.joinNext && isBoundaryWord(t.text))
                    state.boundary(t.text.toUpper(), false);
                else
                    state.operand(t.text, true);
                break;
            case Tok::Op:
                if (state.joinNext) {
                    state.operand(t.text, false);
                } else if (t.text == u'+' || t.text == u'-') {
                    state.additive(t.text[0]);
                } else if (t.text == u'&') {
                    state.concat();
                } else if (isComparison(t.text)) {
                    state.boundary(t.text, true);
                } else if (t.text == u'/') {
                    state.glue(QStringLiteral("* 1.0 /"));   // division never drops the fraction
                } else {
                    state.glue(t.text);
                }
                break;
            case Tok::Comma:
                state.boundary(QStringLiteral(","), false);
                break;
            case Tok::Semi:
                state.boundary(QStringLiteral(";"), false);
                break;
            default:
                state.operand(t.text, false);
                break;
            }
            ++i;
        }
        if (stop) {
            *stop = end;
            syntaxError(QStringLiteral("missing )"), m_statement);
        }
        state.finish();
        return state.result();
    }

private:
    struct Level {
        QStringList out;
        QStringList term;
        QString chain;
        QChar pendingOp;
        bool operandEnds = false;
        bool lastWasCallable = false;
        bool joinNext = false;
        bool wrapCompare = false;
        bool inSet = false;
        bool sortTerms = false;
        bool folding = true;       // text compares by the connection's collation
        bool orderTerms = false;   // the sort terms are ORDER BY's, not GROUP BY's
        QStringList tieBreaks;     // ORDER BY's terms again, compared exactly
        QString previousWord;
        QStringList joined;   // the operands of "&" before the current one
        const QString* statement = nullptr;

        void operand(const QString& text, bool callable)
        {
            if (joinNext && !term.isEmpty()) {
                term.last() += text;
                joinNext = false;
            } else {
                term << text;
            }
            operandEnds = true;
            lastWasCallable = callable;
        }
        void glue(const QString& text)
        {
            term << text;
            operandEnds = false;
            lastWasCallable = false;
        }
        void additive(QChar op)
        {
            if (!operandEnds) {   // a sign
                glue(QString(op));
                return;
            }
            const QString value = term.join(u' ');
            chain = pendingOp.isNull() ? value : combine(chain, pendingOp, value);
            pendingOp = op;
            term.clear();
            operandEnds = false;
            lastWasCallable = false;
        }
        static QString combine(const QString& left, QChar op, const QString& right)
        {
            const QString call = op == u'+' ? QStringLiteral("jet_plus(%1, %2)") : QStringLiteral("jet_minus(%1, %2)");
            return call.arg(left, right);
        }
        QString additiveValue() const
        {
            const QString value = term.join(u' ');
            return pendingOp.isNull() ? value : combine(chain, pendingOp, value);
        }
        void concat()
        {
            if (!operandEnds)
                syntaxError(QStringLiteral("missing operand before &"), *statement);
            joined << additiveValue();
            term.clear();
            chain.clear();
            pendingOp = QChar();
            operandEnds = false;
            lastWasCallable = false;
        }
        QString joinedValue()
        {
            QString value = additiveValue();
            if (joined.isEmpty())
                return value;
            if (value.isEmpty())
                syntaxError(QStringLiteral("missing operand after &"), *statement);
            QString left = joined.takeFirst();
            for (const QString& right : std::as_const(joined))
                left = QStringLiteral("jet_concat(%1, %2)").arg(left, right);
            joined.clear();
            return QStringLiteral("jet_concat(%1, %2)").arg(left, value);
        }
        void flush()
        {
            QString value = joinedValue();
            if (!value.isEmpty()) {
                if (folding && wrapCompare) {
                    value = u'(' + value + u')' + textCollation();
                } else if (folding && sortTerms && !value.contains(QLatin1String("COLLATE"), Qt::CaseInsensitive)) {
                    if (orderTerms)
                        tieBreaks << value + QStringLiteral(" COLLATE BINARY");
                    value += textCollation();
                }
                out << value;
            }
            term.clear();
            chain.clear();
            pendingOp = QChar();
            operandEnds = false;
            lastWasCallable = false;
            wrapCompare = false;
        }
        static QString textCollation()
        {
            static const QString collate = QStringLiteral(" COLLATE ") + QLatin1String(jetCollationName);
            return collate;
        }
        // Rows that tie when text is folded are ordered by their exact texts after every
        // term, so that the order never varies, and the second term still decides between
        // "Élan Zed" and "élan Abe".
        void endOrderTerms()
        {
            if (!tieBreaks.isEmpty())
                out << QStringLiteral(",") << tieBreaks.join(QStringLiteral(" , "));
            tieBreaks.clear();
        }
        void finish()
        {
            flush();
            endOrderTerms();
        }
        // The number of columns of a DISTINCT listing that can be grouped instead; 0 for any
        // other statement, and for listings with "*", aggregates, grouping or a union.
        int distinctColumns() const
        {
            const qsizetype from = out.indexOf(QStringLiteral("FROM"));
            if (!folding || from < 0 || out.size() < 3 || out[0] != QLatin1String("SELECT")
                || out[1] != QLatin1String("DISTINCT"))
                return 0;
            static const QRegularExpression aggregate(QStringLiteral("\\b(COUNT|SUM|AVG|MIN|MAX)\\s*\\("),
                                                      QRegularExpression::CaseInsensitiveOption);
            static const QStringList refused{QStringLiteral("GROUP"), QStringLiteral("HAVING"), QStringLiteral("UNION"),
                                             QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT")};
            int columns = 1;
            for (qsizetype k = 2; k < from; ++k) {
                if (out[k] == u',')
                    ++columns;
                else if (out[k] == u'*' || out[k].endsWith(QLatin1String(".*")) || out[k].contains(aggregate))
                    return 0;
            }
            return std::any_of(out.begin(), out.end(), [](const QString& w) { return refused.contains(w); }) ? 0 : columns;
        }
        // A DISTINCT listing becomes a grouping on its columns by number, so that rows that
        // differ only in case count once, while the columns keep their names and types.
        QString result() const
        {
            const int columns = distinctColumns();
            if (columns == 0)
                return out.join(u' ');
            QStringList grouping;
            for (int c = 1; c <= columns; ++c)
                grouping << QString::number(c) + textCollation();
            QStringList words = out;
            words.removeAt(1);
            qsizetype at = words.indexOf(QStringLiteral("ORDER"));
            if (at < 0)
                at = words.last() == u';' ? words.size() - 1 : words.size();
            words.insert(at, QStringLiteral("GROUP BY ") + grouping.join(QStringLiteral(" , ")));
            return words.join(u' ');
        }
        void boundary(const QString& text, bool comparison)
        {
            flush();
            // IN and BETWEEN compare with the collation of their left operand.
            if (folding && (text == QLatin1String("IN") || text == QLatin1String("BETWEEN"))) {
                qsizetype k = out.size() - 1;
                if (k >= 0 && out[k] == QLatin1String("NOT"))
                    --k;
                if (k >= 0 && !isBoundaryWord(out[k]) && !out[k].endsWith(textCollation()))
                    out[k] = u'(' + out[k] + u')' + textCollation();
            }
            const bool direction = text == QLatin1String("ASC") || text == QLatin1String("DESC");
            if (sortTerms && orderTerms && direction && !tieBreaks.isEmpty())
                tieBreaks.last() += u' ' + text;
            else if (text != QLatin1String(",") && !direction)
                endOrderTerms();
            out << text;
            if (text == QLatin1String("SET"))
                inSet = true;
            else if (text == QLatin1String("WHERE"))
                inSet = false;
            if (text == QLatin1String("BY")
                && (previousWord == QLatin1String("ORDER") || previousWord == QLatin1String("GROUP"))) {
                sortTerms = true;
                orderTerms = previousWord == QLatin1String("ORDER");
            } else if (text != QLatin1String(",") && text != QLatin1String("ASC") && text != QLatin1String("DESC"))
                sortTerms = false;
            // An assignment of SET compares nothing.
            wrapCompare = comparison && !(inSet && text == u'=');
            previousWord = text;
        }
    };

    static constexpr int maxNesting = 200;
    const std::vector<Token>& m_tokens;
    const QString& m_statement;
    int m_depth = 0;
    // A definition is stored in the file, where the connection's collation is unknown.
    const bool m_definition;
};

} // namespace

QString translateJetSql(const QString& statement)
{
    static QHash<QString, QString> cache;
    if (auto it = cache.constFind(statement); it != cache.constEnd())
        return *it;
    const std::vector<Token> tokens = mapTokens(tokenize(statement), statement);
    QString result = Rewriter(tokens, statement).level(0, tokens.size());
    if (cache.size() > 512)
        cache.clear();
    cache.insert(statement, result);
    return result;
}

QStringList jetParameterNames(const QString& statement)
{
    QStringList names;
    for (const Token& t : tokenize(statement)) {
        if (t.kind != Tok::Param || t.text == u'?')
            continue;
        const QString name = t.text.mid(1);
        if (!names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

namespace {

// Where FROM of the outermost SELECT starts in a translated statement; -1 if nowhere.
qsizetype topLevelFrom(const QString& sql)
{
    int depth = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype close = sql.indexOf(c, i + 1);
            if (close < 0)
                return -1;
            i = close;   // a doubled quote reads as two literals, which is as good here
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && sql.mid(i, 4).compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0
                   && (i == 0 || !isWordChar(sql[i - 1]))
                   && (i + 4 >= sql.size() || !isWordChar(sql[i + 4]))) {
            return i;
        }
    }
    return -1;
}

} // namespace

bool jetSingleTableSelect(const QString& statement, QString& table, QString& withRowId)
{
    std::vector<Token> tokens;
    for (Token& t : mapTokens(tokenize(statement), statement))
        if (t.kind != Tok::Space && t.kind != Tok::Comment)
            tokens.push_back(std::move(t));
    auto word = [&](size_t i, const char* w) {
        return i < tokens.size() && tokens[i].kind == Tok::Word
               && tokens[i].text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    if (!word(0, "SELECT"))
        return false;
    static const char* const refused[] = {"DISTINCT", "GROUP", "HAVING", "UNION", "EXCEPT",
                                          "INTERSECT", "JOIN", "TOP"};
    int depth = 0;
    size_t from = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Tok::Open)
            ++depth;
        else if (tokens[i].kind == Tok::Close)
            --depth;
        if (depth != 0)
            continue;
        for (const char* w : refused)
            if (word(i, w))
                return false;
        if (!from && word(i, "FROM"))
            from = i;
    }
    if (!from || from + 1 >= tokens.size())
        return false;
    size_t i = from + 1;
    if (tokens[i].kind != Tok::Word && tokens[i].kind != Tok::Name)
        return false;
    table = tokens[i].text;
    QString qualifier = table;
    ++i;
    if (word(i, "AS"))
        ++i;
    if (i < tokens.size() && (tokens[i].kind == Tok::Name
                              || (tokens[i].kind == Tok::Word && !isBoundaryWord(tokens[i].text)))) {
        qualifier = tokens[i].text;
        ++i;
    }
    if (i < tokens.size() && !word(i, "WHERE") && !word(i, "ORDER") && tokens[i].kind != Tok::Semi)
        return false;
    if (table.startsWith(u'"'))
        table = table.mid(1, table.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    // The row id goes last among the columns, so that column numbers of ORDER BY still hold.
    const QString translated = translateJetSql(statement);
    const qsizetype at = topLevelFrom(translated);
    if (at < 0)
        return false;
    withRowId = translated.left(at) + QStringLiteral(", %1.rowid ").arg(qualifier) + translated.mid(at);
    return true;
}
