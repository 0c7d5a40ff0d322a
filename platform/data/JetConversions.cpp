#include "JetValues.h"

#include "DataConvert.h"
#include "DateUtils.h"
#include "Format.h"

#include <QLocale>

#include <cmath>

using namespace jetfn;

// The engine's conversions: Val and Str, the C... functions and the Is... tests. A C...
// function given null fails ("Invalid use of Null."), as the engine's do; Str gives null.
namespace {

// The digits of a number after "&H" or "&O"; as the engine reads them, up to four hex
// digits are a 16-bit whole number and up to eight a 32-bit one (&HFFFF is -1).
double radixNumber(const QString& digits, int radix, bool& ok)
{
    ok = !digits.isEmpty();
    quint64 value = 0;
    for (QChar c : digits) {
        value = value * quint64(radix) + quint64(c.digitValue() >= 0 ? c.digitValue() : c.toLower().unicode() - u'a' + 10);
        if (value > 0xFFFFFFFFu) {
            ok = false;
            return 0;
        }
    }
    if (value <= 0xFFFF)
        return double(qint16(quint16(value)));
    return double(qint32(quint32(value)));
}

// Val: the number at the start of the text, blanks anywhere skipped; 0 when there is none.
double leadingNumber(const QString& raw, bool& overflowed)
{
    overflowed = false;
    QString text;
    for (QChar c : raw)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            text += c;
    if (text.startsWith(u'&') && text.size() > 1) {
        const QChar kind = text[1].toUpper();
        const int radix = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        if (radix) {
            qsizetype end = 2;
            while (end < text.size()
                   && (radix == 16 ? text[end].isDigit() || QStringLiteral("abcdefABCDEF").contains(text[end])
                                   : text[end] >= u'0' && text[end] <= u'7'))
                ++end;
            bool ok = false;
            const double value = radixNumber(text.mid(2, end - 2), radix, ok);
            overflowed = !ok && end > 2;
            return ok ? value : 0;
        }
    }
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
        ++end;
    const qsizetype digitsStart = end;
    while (end < text.size() && text[end].isDigit())
        ++end;
    if (end < text.size() && text[end] == u'.')
        for (++end; end < text.size() && text[end].isDigit();)
            ++end;
    if (end == digitsStart || (end == digitsStart + 1 && text[digitsStart] == u'.'))
        return 0;
    qsizetype mantissaEnd = end;
    if (end < text.size() && (text[end].toUpper() == u'E' || text[end].toUpper() == u'D')) {
        qsizetype k = end + 1;
        if (k < text.size() && (text[k] == u'-' || text[k] == u'+'))
            ++k;
        if (k < text.size() && text[k].isDigit()) {
            while (k < text.size() && text[k].isDigit())
                ++k;
            end = k;
        }
    }
    QString number = text.left(end);
    if (end > mantissaEnd)
        number[mantissaEnd] = u'E';
    const double value = QLocale::c().toDouble(number);
    overflowed = !std::isfinite(value);
    return value;
}

void jetVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_error(ctx, invalidNull, -1);
    bool overflowed = false;
    const double value = leadingNumber(textArg(argv[0]), overflowed);
    if (overflowed)
        return sqlite3_result_error(ctx, overflow, -1);
    sqlite3_result_double(ctx, value);
}

// A number as text with a point for the decimals, as Str writes it.
QString plainNumber(double value)
{
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15);
    text.replace(u'e', u'E');
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

// Str: a number's text with a leading blank where a minus sign would stand.
void jetStr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv))
        return sqlite3_result_null(ctx);
    double value = 0;
    if (!convertedNumber(argv[0], value))
        return sqlite3_result_error(ctx, typeMismatch, -1);
    const QString text = plainNumber(value);
    resultText(ctx, value < 0 ? text : u' ' + text);
}

// CStr: a number in the regional format, a date as the regional settings write it.
void jetCStr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double dateTime = 0;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_error(ctx, invalidNull, -1);
    case SQLITE_INTEGER:
        return resultText(ctx, QString::number(sqlite3_value_int64(argv[0])));
    case SQLITE_FLOAT:
        return resultText(ctx, FloatToStr(sqlite3_value_double(argv[0])));
    default:
        if (isDate(argv[0], dateTime))
            return resultText(ctx, DateTimeToStr(dateTime));
        return resultText(ctx, textArg(argv[0]));
    }
}

// CInt, CLng and CByte round halves to even and fail outside their range.
template <int Low, int High>
void jetWhole(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_int64 whole = 0;
    const char* error = nullptr;
    if (!roundedWhole(argv[0], Low, High, whole, error))
        return sqlite3_result_error(ctx, error, -1);
    sqlite3_result_int64(ctx, whole);
}

// CDbl, CSng (seven significant digits) and CCur (four decimals, halves to even).
template <int Which>
void jetReal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_error(ctx, invalidNull, -1);
    double value = 0;
    if (!convertedNumber(argv[0], value))
        return sqlite3_result_error(ctx, typeMismatch, -1);
    if (Which == 1) {
        if (std::fabs(value) > 3.402823466e38)
            return sqlite3_result_error(ctx, overflow, -1);
        value = QString::number(double(float(value)), 'g', 7).toDouble();
    } else if (Which == 2) {
        if (std::fabs(value) > 922337203685477.5807)
            return sqlite3_result_error(ctx, overflow, -1);
        value = std::nearbyint(decimalRounded(value * 10000.0)) / 10000.0;
    }
    sqlite3_result_double(ctx, value);
}

void jetCDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_error(ctx, invalidNull, -1);
    double dateTime = 0;
    if (!dateTimeOf(argv[0], dateTime) && !convertedNumber(argv[0], dateTime))
        return sqlite3_result_error(ctx, typeMismatch, -1);
    if (!inDateRange(dateTime))
        return sqlite3_result_error(ctx, overflow, -1);
    resultDate(ctx, dateTime);
}

// CBool: any number but 0 is yes (-1); the texts True and False read as themselves.
void jetCBool(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_error(ctx, invalidNull, -1);
    const QString text = isText(argv[0]) ? textArg(argv[0]).trimmed() : QString();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return sqlite3_result_int(ctx, -1);
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return sqlite3_result_int(ctx, 0);
    double value = 0;
    if (!convertedNumber(argv[0], value))
        return sqlite3_result_error(ctx, typeMismatch, -1);
    sqlite3_result_int(ctx, value != 0 ? -1 : 0);
}

void jetIsNull(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? -1 : 0);
}

void jetIsNumeric(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double number = 0, dateTime = 0;
    const int type = sqlite3_value_type(argv[0]);
    const bool numeric = type == SQLITE_INTEGER || type == SQLITE_FLOAT
                         || (type == SQLITE_TEXT && !isDate(argv[0], dateTime) && convertedNumber(argv[0], number));
    sqlite3_result_int(ctx, numeric ? -1 : 0);
}

void jetIsDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    double dateTime = 0;
    const bool date = sqlite3_value_type(argv[0]) == SQLITE_TEXT && dateTimeOf(argv[0], dateTime);
    sqlite3_result_int(ctx, date ? -1 : 0);
}

} // namespace

void jetfn::registerConversionFunctions(sqlite3* db)
{
    static const Function functions[] = {
        {"jet_val", 1, guarded<jetVal>, true},
        {"jet_str", 1, guarded<jetStr>, true},
        {"jet_cstr", 1, guarded<jetCStr>, true},
        {"jet_cint", 1, guarded<jetWhole<-32768, 32767>>, true},
        {"jet_clng", 1, guarded<jetWhole<int(-2147483647 - 1), 2147483647>>, true},
        {"jet_cbyte", 1, guarded<jetWhole<0, 255>>, true},
        {"jet_cdbl", 1, guarded<jetReal<0>>, true},
        {"jet_csng", 1, guarded<jetReal<1>>, true},
        {"jet_ccur", 1, guarded<jetReal<2>>, true},
        {"jet_cdate", 1, guarded<jetCDate>, true},
        {"jet_cbool", 1, guarded<jetCBool>, true},
        {"jet_isnull", 1, guarded<jetIsNull>, true},
        {"jet_isnumeric", 1, guarded<jetIsNumeric>, true},
        {"jet_isdate", 1, guarded<jetIsDate>, true},
    };
    registerFunctions(db, functions);
}
