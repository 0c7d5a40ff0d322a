/*
 * Turns the dialect's tokens into SQLite text in two passes. `mapTokens` walks the tokens once. It
 * refuses operators and words the dialect lacks, renames the engine's functions, turns yes/no
 * constants into -1 or 0, drops the star of DELETE * and hands definitions to `mapDefinition`.
 * `rewriteStatement` then runs a `Rewriter`, whose `level` walks one level of parentheses and
 * recurses at each "(". A `Level` state collects each operand: additive chains become
 * `jet_plus`/`jet_minus`, "&" becomes `jet_concat`, and comparisons and sort terms take the
 * collation. TOP and INTO are recorded as the level is read and applied only when it finishes, so
 * each subquery handles its own.
 */
#include "SqlShape.h"

#include "Collation.h"
#include "SqlArithmetic.h"
#include "Exceptions.h"
#include "SqlColumns.h"
#include "SqlDefinition.h"
#include "SqlDistinct.h"
#include "SqlFunctionNames.h"
#include "SqlTop.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace jetsql {

namespace {

// The operators of the dialect; SQLite has more (||, %, <<, ~, ...) that the engine lacks.
bool isDialectOperator(const QString& op)
{
    // MOD is not listed because it reaches the rewriting as an operator made from a word by
    // `mapTokens`. Any other token read as an operator, such as "||" or "%", fails in `mapTokens`.
    static const QSet<QString> operators{
        QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<="),
        QStringLiteral(">="), QStringLiteral("<>"), QStringLiteral("+"), QStringLiteral("-"),
        QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("&"), QStringLiteral("\\"),
        QStringLiteral("^")};
    return operators.contains(op);
}

// Statements that define tables, whose column types take sizes ("TEXT(50)").
bool isDefinition(const std::vector<Token>& tokens)
{
    // Only the first solid word decides, so SELECT ... INTO counts as a listing, not a definition,
    // and so does a statement that opens with "(".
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

// Expects the word upper-cased, as `mapTokens` passes it.
bool isYes(const QString& upper)
{
    return upper == QLatin1String("TRUE") || upper == QLatin1String("YES") || upper == QLatin1String("ON");
}

// True, Yes and On are -1, False, No and Off 0. On stays the word of a join where it follows
// a table, its name or its alias; as a value it follows an operator or a word that takes one.
bool isYesNoConstant(const QString& upper, const Token* before, bool definition)
{
    // TRUE and FALSE are constants wherever they stand; the other four depend on the token before
    // them.
    static const QSet<QString> constants{QStringLiteral("TRUE"), QStringLiteral("FALSE"), QStringLiteral("YES"),
                                         QStringLiteral("NO"), QStringLiteral("OFF"), QStringLiteral("ON")};
    if (!constants.contains(upper))
        return false;
    if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE"))
        return true;
    // In a definition "ON DELETE NO ACTION" keeps its words; a value follows DEFAULT there.
    if (definition)
        return before && (before->kind == Tok::Op
                          || (before->kind == Tok::Word && before->text.compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) == 0));
    // Outside a definition, YES, NO and OFF are always constants.
    if (upper != QLatin1String("ON"))
        return true;
    static const QSet<QString> takesValue{
        QStringLiteral("SELECT"), QStringLiteral("WHERE"), QStringLiteral("AND"), QStringLiteral("OR"),
        QStringLiteral("NOT"), QStringLiteral("SET"), QStringLiteral("WHEN"), QStringLiteral("THEN"),
        QStringLiteral("ELSE"), QStringLiteral("HAVING"), QStringLiteral("VALUES"), QStringLiteral("IS"),
        QStringLiteral("LIKE"), QStringLiteral("BETWEEN"), QStringLiteral("IN"), QStringLiteral("DEFAULT"),
        QStringLiteral("MOD"), QStringLiteral("XOR"), QStringLiteral("EQV"), QStringLiteral("IMP")};
    // "WHERE Active = On" turns On into -1 because it follows "=". In "JOIN b ON a.id = b.id", the
    // ON follows the table name b, which is not in the list, so it stays the join's word.
    return before
           && (before->kind == Tok::Op || before->kind == Tok::Open || before->kind == Tok::Comma
               || (before->kind == Tok::Word && takesValue.contains(before->text.toUpper())));
}

} // namespace

// Words that end an operand: the additive chains and comparisons stop at them.
bool isBoundaryWord(const QString& word)
{
    // Matched without regard to case. Besides ending operands in the `Rewriter`, this list lets
    // "IN (", "EXISTS (" and "LEFT (" pass the undefined-function check in `mapTokens`.
    // `jetSingleTableSelect` also uses it to tell an alias from a clause.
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
    // A comparison ends the operand on its left and marks the next operand as its right side.
    return op == u'=' || op == QLatin1String("==") || op == u'<' || op == u'>'
           || op == QLatin1String("<=") || op == QLatin1String(">=")
           || op == QLatin1String("<>") || op == QLatin1String("!=");
}

// Pass one: literals, names and words that map one to one. What the dialect does not have,
// or what SQLite would run with another meaning, is refused here.
std::vector<Token> mapTokens(std::vector<Token> tokens, const QString& statement)
{
    // Decided once for the whole statement from its first word; it changes how yes/no words, INT
    // and calls are read.
    const bool definition = isDefinition(tokens);
    std::vector<Token> out;
    // `nextSolid` looks ahead in the input, while `previousSolid` looks back in the output. A word
    // therefore sees its predecessor as already mapped, for example a constant already turned into
    // a number.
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
        // Comments are dropped to blanks here, so no later pass ever sees a comment token from
        // this function.
        if (t.kind == Tok::Comment)
            t.kind = Tok::Space;
        if (t.kind == Tok::Op && !isDialectOperator(t.text))
            syntaxError(QStringLiteral("operator %1 is not supported").arg(t.text), statement);
        if (t.kind == Tok::Word) {
            const QString upper = t.text.toUpper();
            const size_t j = nextSolid(i);
            // Blanks may stand between the word and its parenthesis: "LEFT (x, 2)" is still a
            // call.
            const bool call = j < tokens.size() && tokens[j].kind == Tok::Open;
            const Token* before = previousSolid();
            // A word after "." is a column or table name, so "t.Mod" or "t.Left(" is neither
            // renamed nor refused.
            const bool qualified = before && before->kind == Tok::Dot;
            // In "INSERT INTO t (a, b)", the table name is followed by "(" without being a call.
            const bool afterInto = before && before->kind == Tok::Word
                                   && before->text.compare(QLatin1String("INTO"), Qt::CaseInsensitive) == 0;
            static const QSet<QString> notTaken{QStringLiteral("XOR"), QStringLiteral("EQV"), QStringLiteral("IMP"),
                                                QStringLiteral("PIVOT"), QStringLiteral("DISTINCTROW"),
                                                QStringLiteral("OWNERACCESS")};
            // TRANSFORM and PARAMETERS are refused only as the statement's first word; elsewhere
            // they pass as names.
            const bool first = !before && (upper == QLatin1String("TRANSFORM") || upper == QLatin1String("PARAMETERS"));
            // A qualified name or a call is let through here. A call of XOR( then fails below as
            // an undefined function.
            if (first || (!qualified && !call && notTaken.contains(upper)))
                syntaxError(QStringLiteral("%1 is not supported").arg(upper), statement);
            // MOD becomes an upper-case operator, so the rewriting treats it like "*" and
            // `arithmeticTerm` finds it.
            if (!qualified && upper == QLatin1String("MOD")) {
                out.push_back({Tok::Op, upper});
                continue;
            }
            // Skipped in definitions, where "PRIMARY KEY (a)" puts a word before "(", and for
            // boundary words such as IN and EXISTS. "Foo(1)" fails with "Undefined function 'Foo'
            // in expression.", keeping the name's spelling as written.
            if (!qualified && call && !definition && !afterInto && !isBoundaryWord(t.text) && !isKnownCall(upper))
                throw EOleException(QStringLiteral("Undefined function '%1' in expression.").arg(t.text));
            // INT(11) in a definition is a column's type, not the function.
            const bool typeName = definition && upper == QLatin1String("INT");
            if (!qualified && call && !typeName && functionNames().contains(upper)) {
                t.text = functionNames().value(upper);
            } else if (!qualified && !call && isYesNoConstant(upper, before, definition)) {
                t = {Tok::Number, isYes(upper) ? QStringLiteral("-1") : QStringLiteral("0")};
            } else if (upper == QLatin1String("DELETE") && j < tokens.size()
                       && tokens[j].kind == Tok::Op && tokens[j].text == u'*') {
                out.push_back(t);
                i = j;   // DELETE * FROM: the star names no columns
                continue;
            }
        }
        out.push_back(t);
    }
    // A definition's tokens go on to `mapDefinition`, which leaves blanks out; all other
    // statements come back token for token.
    return definition ? mapDefinition(std::move(out), statement) : out;
}

namespace {

// Pass two: one level of parentheses at a time. The terms of an additive chain are joined by
// calls of jet_plus and jet_minus, which know dates; "&" joins the chains' values as texts
// (jet_concat), binding looser than "+" and "-" and tighter than comparisons; the right side of a comparison and each ORDER BY / GROUP BY term
// compare text without regard to case.
class Rewriter {
public:
    // Both the tokens and the statement are held by reference, so they must outlive the
    // `Rewriter`. `rewriteStatement` meets this by using it as a temporary. Whether the statement
    // is a definition is tested again on the mapped tokens.
    Rewriter(const std::vector<Token>& tokens, const QString& statement, const StatementColumns* columns)
        : m_tokens(tokens), m_statement(statement), m_columns(columns), m_definition(isDefinition(tokens)) {}

    // With `stop` set, this runs inside parentheses: a ")" ends it and its place goes to `*stop`,
    // and reaching the end first fails as a missing ")". Without `stop`, this is the top level,
    // and a ")" fails as an extra one.
    QString level(size_t begin, size_t end, size_t* stop = nullptr)
    {
        // Each level starts from a fresh state, so a subquery's ORDER BY, TOP, INTO and DISTINCT
        // are finished inside its own parentheses.
        Level state;
        state.folding = !m_definition;
        state.statement = &m_statement;
        state.columns = m_columns;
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
                // After a callable word, the group joins the word as its argument list: "jet_left"
                // and "(x, 2)" make "jet_left(x, 2)". Otherwise the group is an operand of its
                // own, such as "(a + b)".
                if (state.lastWasCallable && !state.term.isEmpty())
                    state.term.last() += group;
                else
                    state.operand(group, false);
                state.lastWasCallable = false;
                state.operandEnds = true;
                // The loop's increment then steps past the ")" that the inner level stopped at.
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
                // The "." is appended to the last piece and the next operand joins it, so "t", "."
                // and "Name" become "t.Name".
                if (state.term.isEmpty())
                    syntaxError(QStringLiteral("misplaced ."), m_statement);
                state.term.last() += u'.';
                state.joinNext = true;
                break;
            case Tok::Word:
                // TOP is read as the row limit only right after SELECT (or its DISTINCT or ALL);
                // anywhere else it is an ordinary name.
                if (!state.joinNext && state.takesTop() && t.text.compare(QLatin1String("TOP"), Qt::CaseInsensitive) == 0)
                    i = readTop(state, i, end);
                else if (!state.joinNext && isBoundaryWord(t.text))
                    state.boundary(t.text.toUpper(), false);
                else
                    state.operand(t.text, true);
                break;
            case Tok::Op:
                // After a ".", even an operator joins the name, which keeps "t.*" whole.
                if (state.joinNext) {
                    state.operand(t.text, false);
                } else if (t.text == u'+' || t.text == u'-') {
                    state.additive(t.text[0]);
                } else if (t.text == u'&') {
                    state.concat();
                } else if (isComparison(t.text)) {
                    state.boundary(t.text, true);
                } else if (t.text == u'/') {
                    // "7 / 2" becomes "7 * 1.0 / 2", which SQLite computes as 3.5 rather than 3.
                    state.glue(QStringLiteral("* 1.0 /"));   // division never drops the fraction
                } else {
                    // "*", "^", "\" and MOD stay in the term, where `arithmeticTerm` applies the
                    // engine's order of operators.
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
                // Numbers, literals, quoted names and parameters land here. `termIsDate` holds
                // only while the term is this one #date# literal, and the next piece clears it.
                state.operand(t.text, false);
                state.termIsDate = t.date && state.term.size() == 1;
                break;
            }
            ++i;
        }
        // The inner level ran out of tokens before its ")". `*stop` is set to the end before the
        // failure.
        if (stop) {
            *stop = end;
            syntaxError(QStringLiteral("missing )"), m_statement);
        }
        state.finish();
        return state.result();
    }

private:
    struct Level;

    // Returns `end` when only blanks remain.
    size_t nextSolid(size_t i, size_t end) const
    {
        while (++i < end && (m_tokens[i].kind == Tok::Space || m_tokens[i].kind == Tok::Comment)) {
        }
        return i;
    }

    // TOP n [PERCENT] right after SELECT (or its DISTINCT or ALL); the place of the last
    // token read.
    size_t readTop(Level& state, size_t i, size_t end) const
    {
        // The count must be a number literal, and a second TOP in the same level fails. `selectAt`
        // records the last SELECT in `out`, the one this TOP belongs to.
        const size_t n = nextSolid(i, end);
        if (n >= end || m_tokens[n].kind != Tok::Number || !state.top.count.isEmpty())
            syntaxError(QStringLiteral("TOP"), m_statement);
        state.top.count = m_tokens[n].text;
        state.top.selectAt = state.out.lastIndexOf(QStringLiteral("SELECT"));
        const size_t p = nextSolid(n, end);
        if (p < end && m_tokens[p].kind == Tok::Word && m_tokens[p].text.compare(QLatin1String("PERCENT"), Qt::CaseInsensitive) == 0) {
            state.top.percent = true;
            return p;
        }
        return n;
    }

    struct Level {
        // The level's finished operands and words, joined with spaces when the level ends.
        QStringList out;
        // The pieces of the current term (operands and glued operators), combined by
        // `arithmeticTerm` when the term ends.
        QStringList term;
        // The additive chain built so far, and the "+" or "-" waiting for its right term. A null
        // `pendingOp` means no chain has started.
        QString chain;
        QChar pendingOp;
        // Whether the last piece can end an operand. This tells a sign from a binary operator:
        // "-x" glues the sign, while "a - x" continues a chain.
        bool operandEnds = false;
        bool lastWasCallable = false;
        bool joinNext = false;
        // Set by a comparison, so that the next flushed operand is treated as its right side.
        bool wrapCompare = false;
        // True between SET and WHERE, where "=" assigns rather than compares.
        bool inSet = false;
        // True while reading the terms of ORDER BY or GROUP BY; commas and ASC/DESC keep it set.
        bool sortTerms = false;
        bool folding = true;       // text compares by the connection's collation
        bool orderTerms = false;   // the sort terms are ORDER BY's, not GROUP BY's
        QStringList tieBreaks;     // ORDER BY's terms again, compared exactly
        QString previousWord;
        QStringList joined;   // the operands of "&" before the current one
        TopClause top;
        QString madeTable;   // "CREATE TABLE name AS " for SELECT ... INTO name
        const QString* statement = nullptr;
        const StatementColumns* columns = nullptr;
        bool termIsDate = false;   // the term is one #date# literal

        // Without the connection's columns, every operand is Unknown and is compared as text.
        ColumnClass classOf(const QString& operand) const
        {
            return columns ? columns->classOf(operand) : ColumnClass::Unknown;
        }
        // The right side of a comparison, whose left side is the last operand out. Text is
        // compared by the collation, numbers and dates as stored, yes/no as -1 or 0.
        QString compared(const QString& value)
        {
            // `out` ends with the comparison operator, so the left operand is two entries back.
            // For "WHERE a = 'x'", `out` is ["WHERE", "a", "="] and `k` points at "a".
            const qsizetype k = out.size() - 2;
            const ColumnClass left = k >= 0 ? classOf(out[k]) : ColumnClass::Unknown;
            const ColumnClass right = classOf(value);
            // Money on either side takes precedence over every other rule, and both sides are
            // keyed to four decimals.
            if (k >= 0 && (isCurrencyValued(out[k]) || isCurrencyValued(value))) {
                out[k] = currencyKey(out[k]);   // money computed: compared at four decimals
                return currencyKey(value);
            }
            if (left == ColumnClass::YesNo)
                out[k] = yesNoValue(out[k]);
            if (right == ColumnClass::YesNo)
                return yesNoValue(value);
            // Both sides Unknown counts as text. "Name = 'abc'" without columns becomes "Name =
            // ('abc') COLLATE" followed by the collation. A number column against anything not
            // text is left as stored, so its index can serve.
            if (left == ColumnClass::Text || right == ColumnClass::Text
                || (left == ColumnClass::Unknown && right == ColumnClass::Unknown))
                return u'(' + value + u')' + textCollation();
            return value;
        }

        // After a ".", the text joins the last piece instead of starting a new one.
        void operand(const QString& text, bool callable)
        {
            termIsDate = false;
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
            termIsDate = false;
            term << text;
            operandEnds = false;
            lastWasCallable = false;
        }
        void additive(QChar op)
        {
            // A "+" or "-" with no operand before it is a sign and stays in the term, where
            // `arithmeticTerm` applies it. "-2^2" thus reaches it whole.
            if (!operandEnds) {   // a sign
                glue(QString(op));
                return;
            }
            // Chains are built left to right. "a + b - c" becomes "jet_minus(jet_plus(a, b), c)",
            // and `currencyArithmetic` may wrap each call when money is involved.
            const QString value = arithmeticTerm(term, *statement);
            chain = pendingOp.isNull() ? value : combine(chain, pendingOp, value);
            pendingOp = op;
            term.clear();
            operandEnds = false;
            lastWasCallable = false;
        }
        QString combine(const QString& left, QChar op, const QString& right) const
        {
            const QString call = op == u'+' ? QStringLiteral("jet_plus(%1, %2)") : QStringLiteral("jet_minus(%1, %2)");
            return currencyArithmetic(call.arg(left, right), left, right, columns);
        }
        // Without a pending operator, this is just the current term's value.
        QString additiveValue() const
        {
            const QString value = arithmeticTerm(term, *statement);
            return pendingOp.isNull() ? value : combine(chain, pendingOp, value);
        }
        // An operand of "&": a date, from a #date# literal, a date column, a function that
        // makes a date or days added to one, joins in the short date format, as the engine
        // turns a date into text.
        QString joinOperand() const
        {
            const QString value = additiveValue();
            // A single term is a date if it is a #date# literal or is date-valued. A chain is
            // judged by its combined value, so a date plus days joins as a date.
            const bool date = (pendingOp.isNull() && term.size() == 1 && (termIsDate || isDateValued(term[0], columns)))
                              || (!pendingOp.isNull() && isDateValued(value, columns));
            return date ? dateText(value) : value;
        }
        void concat()
        {
            // "& x" with nothing before it fails instead of producing a call with an empty
            // argument.
            if (!operandEnds)
                syntaxError(QStringLiteral("missing operand before &"), *statement);
            // The chain is closed here, so "+" binds tighter: "a & b + c" becomes "jet_concat(a,
            // jet_plus(b, c))".
            joined << joinOperand();
            term.clear();
            chain.clear();
            pendingOp = QChar();
            operandEnds = false;
            lastWasCallable = false;
        }
        QString joinedValue()
        {
            if (joined.isEmpty())
                return additiveValue();
            const QString value = joinOperand();
            if (value.isEmpty())
                syntaxError(QStringLiteral("missing operand after &"), *statement);
            // Operands are folded from the left. With `joined` as [a, b] and the last operand c,
            // this gives "jet_concat(jet_concat(a, b), c)".
            QString left = joined.takeFirst();
            for (const QString& right : std::as_const(joined))
                left = QStringLiteral("jet_concat(%1, %2)").arg(left, right);
            joined.clear();
            return QStringLiteral("jet_concat(%1, %2)").arg(left, value);
        }
        bool takesTop() const
        {
            const qsizetype n = out.size();
            // Nothing may be pending, and `out` must end with SELECT, or with SELECT followed by
            // DISTINCT or ALL.
            return term.isEmpty() && joined.isEmpty() && n > 0
                   && (out[n - 1] == QLatin1String("SELECT")
                       || (n > 1 && out[n - 2] == QLatin1String("SELECT")
                           && (out[n - 1] == QLatin1String("DISTINCT") || out[n - 1] == QLatin1String("ALL"))));
        }
        void flush()
        {
            QString value = joinedValue();
            // Applied only when the columns are known and the statement is not a definition.
            if (columns && folding)
                value = currencyAggregates(value, *columns);
            // The ORDER BY key is recorded for TOP before any collation is added, so `withTop`
            // sees the term as written.
            if (!value.isEmpty() && sortTerms && orderTerms)
                top.keys.push_back({value, {}});
            if (!value.isEmpty()) {
                if (folding && wrapCompare) {
                    value = compared(value);
                } else if (folding && sortTerms && !value.contains(QLatin1String("COLLATE"), Qt::CaseInsensitive)
                           && !comparesAsStored(classOf(value))) {
                    // A tie-break is kept only for ORDER BY; grouping has no order to settle.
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
            // "ORDER BY a, b DESC" on text columns ends as "a COLLATE c , b COLLATE c DESC , a
            // COLLATE BINARY , b COLLATE BINARY DESC", where c stands for the collation's name.
            if (!tieBreaks.isEmpty())
                out << QStringLiteral(",") << tieBreaks.join(QStringLiteral(" , "));
            tieBreaks.clear();
        }
        void finish()
        {
            // The last operand must be flushed first so its sort term and tie-break exist. INTO is
            // taken out last, once `out` is complete.
            flush();
            endOrderTerms();
            takeInto();
        }
        // SELECT ... INTO NewTable FROM ... makes the table: CREATE TABLE NewTable AS SELECT ...
        void takeInto()
        {
            // Only a level that begins with SELECT and has INTO before FROM and before ";" makes a
            // table. "INSERT INTO" starts with INSERT and is left alone.
            if (out.isEmpty() || out[0] != QLatin1String("SELECT"))
                return;
            qsizetype end = out.indexOf(QStringLiteral(";"));
            if (end < 0)
                end = out.size();
            const qsizetype from = out.indexOf(QStringLiteral("FROM"));
            const qsizetype into = out.indexOf(QStringLiteral("INTO"));
            if (into < 0 || into >= end || (from >= 0 && into > from))
                return;
            if (into + 2 < out.size() && out[into + 2] == QLatin1String("IN"))
                syntaxError(QStringLiteral("SELECT ... INTO ... IN is not supported"), *statement);
            // The new table's name must be one word or one double-quoted name, with "" standing
            // for a quote inside it.
            static const QRegularExpression tableName(QStringLiteral("^(\\w+|\"([^\"]|\"\")*\")$"));
            if (into + 1 >= end || isBoundaryWord(out[into + 1]) || !tableName.match(out[into + 1]).hasMatch())
                syntaxError(QStringLiteral("INTO needs the name of a new table"), *statement);
            madeTable = QStringLiteral("CREATE TABLE %1 AS ").arg(out[into + 1]);
            // INTO and the name are removed, and the rest of the listing is kept for `result`.
            out.remove(into, 2);
        }
        // For SELECT ... INTO, the "CREATE TABLE name AS " prefix goes in front of the listing.
        QString result() const { return madeTable + listing(); }
        QString listing() const
        {
            // With TOP, the listing goes to `withTop` and not to `joinFoldingDuplicates`.
            if (!top.count.isEmpty())
                return withTop(out, top, textCollation(), *statement);
            return joinFoldingDuplicates(out, folding, columns);
        }
        void boundary(const QString& text, bool comparison)
        {
            // The operand before the word must be in `out` before the word is added or its left
            // side is examined.
            flush();
            // IN and BETWEEN compare with the collation of their left operand.
            if (folding && (text == QLatin1String("IN") || text == QLatin1String("BETWEEN"))) {
                // The left operand is the last entry, or the one before NOT. In "x NOT IN (...)",
                // x is wrapped in the collation unless it compares as stored or already has one.
                qsizetype k = out.size() - 1;
                if (k >= 0 && out[k] == QLatin1String("NOT"))
                    --k;
                const ColumnClass kind = k >= 0 ? classOf(out[k]) : ColumnClass::Unknown;
                if (kind == ColumnClass::YesNo)
                    out[k] = yesNoValue(out[k]);
                else if (k >= 0 && !comparesAsStored(kind) && !isBoundaryWord(out[k])
                         && !out[k].endsWith(textCollation()))
                    out[k] = u'(' + out[k] + u')' + textCollation();
            }
            const bool direction = text == QLatin1String("ASC") || text == QLatin1String("DESC");
            // ASC or DESC goes to the last TOP key and to the last tie-break.
            if (sortTerms && orderTerms && direction && !top.keys.empty())
                top.keys.back().direction = text;
            if (sortTerms && orderTerms && direction && !tieBreaks.isEmpty())
                tieBreaks.last() += u' ' + text;
            else if (text != QLatin1String(",") && !direction)
                endOrderTerms();
            out << text;
            if (text == QLatin1String("SET"))
                inSet = true;
            else if (text == QLatin1String("WHERE"))
                inSet = false;
            // BY starts sort terms only right after ORDER or GROUP; commas and directions keep
            // them going, and anything else ends them.
            if (text == QLatin1String("BY")
                && (previousWord == QLatin1String("ORDER") || previousWord == QLatin1String("GROUP"))) {
                sortTerms = true;
                orderTerms = previousWord == QLatin1String("ORDER");
            } else if (text != QLatin1String(",") && text != QLatin1String("ASC") && text != QLatin1String("DESC"))
                sortTerms = false;
            // An assignment of SET compares nothing.
            wrapCompare = comparison && !(inSet && text == u'=');
            // Every boundary is remembered, commas included, so ORDER or GROUP must be the token
            // right before BY.
            previousWord = text;
        }
    };

    // Limits how deeply `level` can recurse: each "(" adds one to `m_depth` and each matching ")"
    // takes one away.
    static constexpr int maxNesting = 200;
    const std::vector<Token>& m_tokens;
    const QString& m_statement;
    const StatementColumns* m_columns;
    int m_depth = 0;
    // A definition is stored in the file, where the connection's collation is unknown.
    const bool m_definition;
};

} // namespace

// The tokens should already be mapped by `mapTokens`, since MOD as an operator and the renamed
// functions are what this pass expects. A new `Rewriter` is made for each call, so no state
// carries over between statements.
QString rewriteStatement(const std::vector<Token>& tokens, const QString& statement, const StatementColumns* columns)
{
    return Rewriter(tokens, statement, columns).level(0, tokens.size());
}

} // namespace jetsql
