/*
 * Implements Format, the float-to-text functions and float parsing. Format walks the pattern once,
 * reads each % placeholder into a Placeholder, and convert turns the matching FormatArg into text
 * according to its kind. Floating values become a Decimal holding their shortest round-trip
 * digits, are rounded in decimal by roundDigits and laid out by fixedText or general, so rounding
 * follows the written digits rather than the binary value. TryStrToFloat rewrites text that uses
 * the decimal separator of formatSettings() into plain C syntax before std::from_chars reads it.
 */
#include "Format.h"

#include "Exceptions.h"
#include "FormatSettings.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// A finite double as the decimal digits of its shortest round-trip text:
// value = 0.DIGITS x 10^exponent. No digits means zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

Decimal toDecimal(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    char buffer[64];
    // Scientific notation with no precision gives the shortest text that reads back to the same
    // double: 1234.5 becomes "1.2345e+03", so the digits are "12345" and the exponent is 4.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific);
    const std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.')
            d.digits += c;
    }
    d.exponent = std::stoi(text.substr(e + 1)) + 1;
    // Zero's only digit is trimmed as well, leaving no digits, which the other functions take to
    // mean zero.
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the next one.
void roundDigits(Decimal& d, int keep)
{
    if (keep >= int(d.digits.size()))
        return;
    // Rounding before the first digit gives zero: 0.06 rounded to no decimals has exponent -1, so
    // keep is -1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    // A carry through every digit adds a digit in front: 9.95 to one decimal, with digits "995",
    // exponent 1 and keep 2, becomes "100" with exponent 2, trimmed to "1", which is 10.
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9')
            d.digits[size_t(i--)] = '0';
        if (i >= 0) {
            ++d.digits[size_t(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

char digitAt(const Decimal& d, int index)
{
    return index >= 0 && index < int(d.digits.size()) ? d.digits[size_t(index)] : '0';
}

QString groupThousands(const QString& whole)
{
    QString grouped;
    const QChar separator = formatSettings().thousandSeparator;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits from it to the
        // end, so "1234567" becomes 1,234,567 when the separator is a comma.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += separator;
        grouped += whole[i];
    }
    return grouped;
}

QString nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Fixed notation of an already rounded decimal.
QString fixedText(const Decimal& d, int decimals, bool thousands)
{
    QString whole;
    for (int i = 0; i < d.exponent; ++i)
        whole += QLatin1Char(digitAt(d, i));
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    if (thousands)
        whole = groupThousands(whole);
    // -0.0 and negatives that round to zero have no digits left and show no sign.
    QString text = d.negative && !d.digits.empty() ? QStringLiteral("-") : QString();
    text += whole;
    if (decimals > 0) {
        text += formatSettings().decimalSeparator;
        for (int i = 0; i < decimals; ++i)
            text += QLatin1Char(digitAt(d, d.exponent + i));
    }
    return text;
}

QString fixed(double value, int decimals, int precision, bool thousands)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    decimals = std::clamp(decimals, 0, 18);
    Decimal d = toDecimal(value);
    // Rounds first to precision significant digits, then to decimals places after the point;
    // digitAt fills any missing places with zeros.
    roundDigits(d, precision);
    roundDigits(d, d.exponent + decimals);
    return fixedText(d, decimals, thousands);
}

QString general(double value, int precision)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    precision = std::clamp(precision, 1, 18);
    Decimal d = toDecimal(value);
    roundDigits(d, precision);
    if (d.digits.empty())
        return QStringLiteral("0");
    const QString sign = d.negative ? QStringLiteral("-") : QString();
    // Plain notation is used for exponents from -4 to precision: 0.00001 has exponent -4 and shows
    // as it is, while 0.000001 has -5 and becomes "1E-6".
    if (d.exponent >= -4 && d.exponent <= precision) {
        const int decimals = std::max(0, int(d.digits.size()) - d.exponent);
        return fixedText(d, decimals, false);
    }
    QString text = sign + QLatin1Char(d.digits[0]);
    if (d.digits.size() > 1) {
        text += formatSettings().decimalSeparator;
        text += QString::fromLatin1(d.digits.substr(1));
    }
    // The written exponent is one less, because the Decimal stands for 0.DIGITS: 1.5e20 has
    // exponent 21 and shows as "1.5E20".
    return text + QLatin1Char('E') + QString::number(d.exponent - 1);
}

[[noreturn]] void invalidFormat(const QString& pattern)
{
    throw EConvertError(
        QStringLiteral("Format '%1' invalid or incompatible with argument").arg(pattern));
}

struct Placeholder {
    bool leftAlign = false;
    int width = -1;
    int precision = -1;
    QChar kind;
};

QString wholeNumber(const Placeholder& p, std::int64_t value)
{
    const QChar kind = p.kind.toLower();
    QString digits;
    bool negative = false;
    if (kind == u'd') {
        negative = value < 0;
        // Negating as unsigned also handles the lowest int64, whose size no int64 can hold.
        digits = QString::number(negative ? 0 - std::uint64_t(value) : std::uint64_t(value));
    } else {
        // Negative numbers show as the bit pattern of their width (32 bits when they fit).
        std::uint64_t bits = std::uint64_t(value);
        // -1 gives "FFFFFFFF" for x and "4294967295" for u; below INT32_MIN all 64 bits are shown.
        if (value < 0 && value >= INT32_MIN)
            bits = std::uint32_t(value);
        digits = kind == u'x' ? QString::number(bits, 16).toUpper() : QString::number(bits);
    }
    // Precision pads with zeros after the sign: %.4d of -5 gives "-0005".
    if (p.precision > digits.size())
        digits = QString(p.precision - digits.size(), u'0') + digits;
    return negative ? QStringLiteral("-") + digits : digits;
}

QString convert(const QString& pattern, const Placeholder& p, const FormatArg& arg)
{
    const QChar kind = p.kind.toLower();
    if (kind == u'd' || kind == u'u' || kind == u'x') {
        if (!arg.isInteger())
            invalidFormat(pattern);
        return wholeNumber(p, arg.integer());
    }
    if (kind == u's') {
        if (!arg.isText())
            invalidFormat(pattern);
        return p.precision >= 0 ? arg.text().left(p.precision) : arg.text();
    }
    // The floating kinds accept integers too but refuse text; any other kind is invalid.
    if (arg.isText())
        invalidFormat(pattern);
    const double value = arg.isFloat() ? arg.floating() : double(arg.integer());
    if (kind == u'f' || kind == u'n')
        return fixed(value, p.precision < 0 ? 2 : p.precision, 18, kind == u'n');
    if (kind == u'g')
        return general(value, p.precision < 0 ? 15 : p.precision);
    invalidFormat(pattern);
}

// Reads a run of decimal digits at i; -1 when there is none.
int readNumber(const QString& pattern, qsizetype& i)
{
    int value = -1;
    while (i < pattern.size() && pattern[i].isDigit() && pattern[i].unicode() < 128) {
        value = std::max(value, 0) * 10 + (pattern[i].unicode() - '0');
        // The cap keeps the value from overflowing int and refuses widths or precisions that would
        // pad to huge strings; only ASCII digits count.
        if (value > 100000)
            invalidFormat(pattern);
        ++i;
    }
    return value;
}

// The exponent written after "e", held at a bound far beyond any double, so that an exponent
// of any length is simply too large or too small.
long writtenExponent(const std::string& plain, std::size_t e)
{
    if (e == std::string::npos)
        return 0;
    std::size_t i = e + 1;
    const bool negative = i < plain.size() && plain[i] == '-';
    if (i < plain.size() && (plain[i] == '-' || plain[i] == '+'))
        ++i;
    long value = 0;
    for (; i < plain.size(); ++i)
        value = std::min(value * 10 + (plain[i] - '0'), 100000000L);
    return negative ? -value : value;
}

// The power of ten of the first significant digit of a plain decimal number.
long decimalExponent(const std::string& plain)
{
    const auto e = plain.find('e');
    const long exponent = writtenExponent(plain, e);
    const std::string mantissa = plain.substr(0, e);
    const auto point = std::min(mantissa.find('.'), mantissa.size());
    const auto first = mantissa.find_first_of("123456789");
    // No nonzero digit means the number is zero, which is taken as small.
    if (first == std::string::npos)
        return -1;
    // Digits before the point count leftward from it and digits after it count below zero: the
    // first nonzero digit of "0.00123e5" is 3 places after the point, so -3 + 5 = 2, and "120.5"
    // also gives 2.
    const long position = first < point ? long(point - first) - 1 : -long(first - point);
    return position + exponent;
}

} // namespace

FormatArg::FormatArg(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        m_value = std::int64_t(value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        m_value = value.toDouble();
        break;
    // Every other type, including unsigned 64-bit numbers and booleans, is stored as its text.
    default:
        m_value = value.toString();
    }
}

QString Format(const QString& pattern, std::initializer_list<FormatArg> args)
{
    return Format(pattern, QList<FormatArg>(args));
}

QString Format(const QString& pattern, const QList<FormatArg>& args)
{
    QString out;
    qsizetype next = 0;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i++];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (i < pattern.size() && pattern[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        Placeholder p;
        int number = readNumber(pattern, i);
        // An index followed by ":" moves the argument counter: "%1:d" reads argument 1 and "%:d"
        // reads argument 0, and later placeholders carry on from there.
        if (i < pattern.size() && pattern[i] == u':') {
            if (number < 0)
                number = 0;
            next = number;
            ++i;
            number = -1;
        }
        // A "-" is read only when no number came before it, so "%5-d" makes "-" the kind and
        // fails.
        if (number < 0 && i < pattern.size() && pattern[i] == u'-') {
            p.leftAlign = true;
            ++i;
        }
        // A number with no ":" after it was the width: "%10d" pads to 10 characters.
        p.width = number >= 0 ? number : readNumber(pattern, i);
        if (i < pattern.size() && pattern[i] == u'.') {
            ++i;
            p.precision = readNumber(pattern, i);
            if (p.precision < 0)
                invalidFormat(pattern);
        }
        // A placeholder cut off before its kind, or one beyond the last argument, is invalid.
        if (i >= pattern.size() || next >= args.size())
            invalidFormat(pattern);
        p.kind = pattern[i++];
        const QString text = convert(pattern, p, args[next++]);
        // Width pads with blanks and never cuts the text short.
        if (p.width > text.size()) {
            const QString pad(p.width - text.size(), u' ');
            out += p.leftAlign ? text + pad : pad + text;
        } else {
            out += text;
        }
    }
    return out;
}

QString formatFixed(double value, int decimals)
{
    return fixed(value, decimals, 18, false);
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    precision = std::clamp(precision, 1, 18);
    switch (format) {
    case ffFixed:
    case ffNumber: {
        // A whole part longer than precision digits switches to general notation: 1234567 at
        // precision 5 gives "1.2346E6". Zero is left out of this test because its exponent is 1.
        if (std::isfinite(value) && value != 0 && toDecimal(value).exponent > precision)
            return general(value, precision);
        return fixed(value, digits, precision, format == ffNumber);
    }
    case ffGeneral:
        break;
    }
    return general(value, precision);
}

QString FloatToStr(double value)
{
    return general(value, 15);
}

bool TryStrToFloat(const QString& text, double& value)
{
    const QString trimmed = text.trimmed();
    const QChar separator = formatSettings().decimalSeparator;
    std::string plain;
    qsizetype i = 0;
    const qsizetype n = trimmed.size();
    auto isDigit = [&](qsizetype k) {
        return k < n && trimmed[k].unicode() >= '0' && trimmed[k].unicode() <= '9';
    };
    if (i < n && (trimmed[i] == u'+' || trimmed[i] == u'-'))
        plain += char(trimmed[i++].unicode());
    int mantissaDigits = 0;
    for (; isDigit(i); ++i, ++mantissaDigits)
        plain += char(trimmed[i].unicode());
    // Only the separator of formatSettings() counts as a decimal point here, and it is written as
    // '.' for from_chars.
    if (i < n && trimmed[i] == separator) {
        plain += '.';
        for (++i; isDigit(i); ++i, ++mantissaDigits)
            plain += char(trimmed[i].unicode());
    }
    // The mantissa needs at least one digit, so "." alone and "e5" fail.
    if (mantissaDigits == 0)
        return false;
    if (i < n && (trimmed[i] == u'e' || trimmed[i] == u'E')) {
        plain += 'e';
        ++i;
        if (i < n && (trimmed[i] == u'+' || trimmed[i] == u'-'))
            plain += char(trimmed[i++].unicode());
        if (!isDigit(i))
            return false;
        for (; isDigit(i); ++i)
            plain += char(trimmed[i].unicode());
    }
    if (i != n)
        return false;
    // std::from_chars does not accept a leading '+', so it is stepped over.
    const char* begin = plain.c_str() + (plain[0] == '+' ? 1 : 0);
    double result = 0;
    const auto [end, error] = std::from_chars(begin, plain.c_str() + plain.size(), result);
    if (error != std::errc() && error != std::errc::result_out_of_range)
        return false;
    // When from_chars reports the value out of range, decimalExponent tells a tiny value from a
    // huge one: "1e-400" becomes 0, and "1e400" is refused.
    if (error == std::errc::result_out_of_range) {
        // Too small becomes zero; too large is not a value.
        if (decimalExponent(plain) >= 0)
            return false;
        result = 0;
    }
    value = result;
    return true;
}

double StrToFloat(const QString& text)
{
    double value = 0;
    if (!TryStrToFloat(text, value))
        throw EConvertError(
            QStringLiteral("'%1' is not a valid floating point value").arg(quotedValue(text)));
    return value;
}
