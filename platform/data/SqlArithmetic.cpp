/*
 * Turns the pieces of one additive term into SQLite text. A term without "^", "\" or MOD is joined
 * with spaces as it is; any other term goes to TermParser. TermParser walks the pieces once, left
 * to right, with one method per level: modChain, intDivChain, product, signed_, powers, operand.
 * Each method reads its operands from the next tighter level, and all of them advance the shared
 * index m_at.
 */
#include "SqlArithmetic.h"

#include "SqlTokens.h"

namespace jetsql {

namespace {

const QString power = QStringLiteral("^");
const QString intDiv = QStringLiteral("\\");
const QString mod = QStringLiteral("MOD");
const QString times = QStringLiteral("*");
// Division arrives as the single piece "* 1.0 /", so it is matched whole and never split into "*"
// and "/".
const QString divide = QStringLiteral("* 1.0 /");

bool isSign(const QString& piece) { return piece == u'-' || piece == u'+'; }

// A recursive descent over the pieces, one function per level of the engine's order.
class TermParser {
public:
    TermParser(const QStringList& pieces, const QString& statement) : m_pieces(pieces), m_statement(statement) {}

    QString parse()
    {
        QString value = modChain();
        // Pieces left after the first complete expression, such as an alias written without AS,
        // are joined and kept after it.
        if (m_at < m_pieces.size())
            value += u' ' + m_pieces.mid(m_at).join(u' ');
        return value;
    }

private:
    bool at(const QString& op) const { return m_at < m_pieces.size() && m_pieces[m_at] == op; }

    QString modChain()
    {
        QString left = intDivChain();
        while (at(mod)) {
            ++m_at;
            // The loop makes the chain left-associative: a MOD b MOD c becomes jet_mod(jet_mod(a,
            // b), c).
            left = QStringLiteral("jet_mod(%1, %2)").arg(left, intDivChain());
        }
        return left;
    }

    QString intDivChain()
    {
        QString left = product();
        while (at(intDiv)) {
            ++m_at;
            left = QStringLiteral("jet_intdiv(%1, %2)").arg(left, product());
        }
        return left;
    }

    // "*" and "/" stay SQLite's, whose order among them and against a sign is the engine's.
    QString product()
    {
        QString left = signed_();
        while (at(times) || at(divide)) {
            const QString op = m_pieces[m_at++];
            // "*" and division stay infix text here, not calls.
            left += u' ' + op + u' ' + signed_();
        }
        return left;
    }

    QString signed_()
    {
        if (m_at < m_pieces.size() && isSign(m_pieces[m_at])) {
            const QString sign = m_pieces[m_at++];
            // The recursion lets signs stack, so "- - x" stays as written in front of the power
            // below it.
            return sign + u' ' + signed_();
        }
        return powers();
    }

    // "^" binds tighter than a sign before it (-2^2 is -4) and takes a sign after it (2^-1).
    QString powers()
    {
        QString left = operand();
        while (at(power)) {
            ++m_at;
            QString signs;
            while (m_at < m_pieces.size() && isSign(m_pieces[m_at]))
                signs += m_pieces[m_at++] + u' ';
            // For example, the pieces 2 ^ - 1 give jet_power(2, - 1): signs after "^" go inside
            // the second argument.
            left = QStringLiteral("jet_power(%1, %2)").arg(left, signs + operand());
        }
        return left;
    }

    QString operand()
    {
        // The end of the pieces, or an operator where an operand is expected, is reported through
        // syntaxError with the whole statement.
        if (m_at >= m_pieces.size() || isArithmeticOperator(m_pieces[m_at]))
            syntaxError(QStringLiteral("missing operand"), m_statement);
        return m_pieces[m_at++];
    }

    const QStringList& m_pieces;
    const QString& m_statement;
    qsizetype m_at = 0;
};

} // namespace

bool isArithmeticOperator(const QString& piece)
{
    return piece == power || piece == intDiv || piece == mod || piece == times || piece == divide || isSign(piece);
}

QString arithmeticTerm(const QStringList& pieces, const QString& statement)
{
    // Only these three force a parse, because "*", division and signs alone already read in the
    // engine's order in SQLite.
    const bool engineOnly = pieces.contains(power) || pieces.contains(intDiv) || pieces.contains(mod);
    if (!engineOnly)
        return pieces.join(u' ');
    return TermParser(pieces, statement).parse();
}

} // namespace jetsql
