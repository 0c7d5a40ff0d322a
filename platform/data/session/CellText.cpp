/*
 * Writes floating-point numbers and ISO date-time text as display text in UTF-8, following the
 * current format settings. A number gets at most fifteen significant digits and the settings'
 * decimal separator, written plain or with an E exponent. A date is written here only when the
 * short date and long time formats hold nothing but numeric fields and plain separators, and the
 * locale writes the digits 0-9. Each thread compiles those formats once and again only when the
 * settings change. In every other case appendIsoDateText returns false with out untouched.
 */
#include "CellText.h"

#include "FormatSettings.h"

#include <QDate>
#include <QString>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace querysession {

namespace {

// The decimal separator as UTF-8, read again only when the settings change.
const std::string& decimalSeparator()
{
    // thread_local, so each thread keeps its own copy and no lock is needed; an empty text marks
    // the first call.
    thread_local QChar last;
    thread_local std::string text;
    const QChar separator = formatSettings().decimalSeparator;
    if (text.empty() || separator != last) {
        last = separator;
        text = QString(separator).toStdString();
    }
    return text;
}

// A date or time format of numbers only ("yyyy/MM/dd", "HH:mm:ss"), as a list of fields and
// the text between them.
struct Field {
    char letter = 0;   // 'y', 'M', 'd', 'H', 'm', 's'; 0: literal text
    int width = 0;     // digits at least (1 or 2; 4 or 2 for the year)
    // Used only when letter is 0.
    std::string literal;
};

struct Pattern {
    // False for a format this code cannot write; the empty Pattern that compile returns on failure
    // has it false.
    bool plain = false;
    std::vector<Field> fields;
};

// Splits the format into fields in one pass: yyyy/MM/dd gives y of width 4, the literal /, M of
// width 2, / again, and d of width 2.
Pattern compile(const QString& format, const char* letters)
{
    Pattern pattern;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        // A quote starts quoted text, which is not handled here, so the format is refused. So is a
        // letter not in letters, and any letter past ASCII, which char() would otherwise cut down
        // to some other character.
        if (c == u'\'' || (c.isLetter() && !(c.unicode() < 128 && std::strchr(letters, char(c.unicode())))))
            return {};
        if (!c.isLetter()) {
            qsizetype j = i;
            // Takes the whole run of non-letters up to the next letter or quote as one literal.
            while (j < format.size() && !format[j].isLetter() && format[j] != u'\'')
                ++j;
            Field literal;
            literal.literal = format.mid(i, j - i).toStdString();
            pattern.fields.push_back(literal);
            i = j;
            continue;
        }
        qsizetype j = i;
        while (j < format.size() && format[j] == c)
            ++j;
        const int count = int(j - i);
        const char letter = char(c.unicode());
        // The year takes exactly 2 or 4 letters and each other field 1 or 2, so a run such as MMM
        // is refused.
        if (letter == 'y' ? (count != 2 && count != 4) : count > 2)
            return {};
        pattern.fields.push_back({letter, count, {}});
        i = j;
    }
    // Reached only when every character of the format was taken into a field.
    pattern.plain = true;
    return pattern;
}

// The compiled short date and long time formats of the current settings.
struct Formats {
    QString date;
    QString time;
    QString zero;
    Pattern datePattern;
    Pattern timePattern;
};

const Formats& formats()
{
    thread_local Formats cached;
    thread_local bool made = false;
    const FormatSettings& s = formatSettings();
    const QString zero = s.timeLocale.zeroDigit();
    // Compiles again when the date format, the time format or the locale's zero digit differ from
    // the cached ones.
    if (!made || s.shortDateFormat != cached.date || s.longTimeFormat != cached.time || zero != cached.zero) {
        made = true;
        cached.date = s.shortDateFormat;
        cached.time = s.longTimeFormat;
        cached.zero = zero;
        // Digits other than 0-9 are the locale's to write.
        const bool ascii = zero == QLatin1String("0");
        // An empty Pattern is not plain, so with other digits appendIsoDateText always returns
        // false.
        cached.datePattern = ascii ? compile(s.shortDateFormat, "yMd") : Pattern{};
        cached.timePattern = ascii ? compile(s.longTimeFormat, "Hms") : Pattern{};
    }
    return cached;
}

// Left-pads with zeros up to width, and writes a longer value in full: 7 with width 2 gives 07,
// and 123 with width 2 stays 123.
void appendNumber(std::string& out, int value, int width)
{
    // Enough for any int, sign included.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (int pad = width - int(end - digits); pad > 0; --pad)
        out += '0';
    out.append(digits, size_t(end - digits));
}

void appendPattern(std::string& out, const Pattern& pattern, const int values[6])
{
    for (const Field& field : pattern.fields) {
        switch (field.letter) {
        case 0:
            out += field.literal;
            break;
        case 'y':
            // Two year letters write only the last two digits of the year.
            appendNumber(out, field.width == 2 ? values[0] % 100 : values[0], field.width);
            break;
        case 'M':
            appendNumber(out, values[1], field.width);
            break;
        case 'd':
            appendNumber(out, values[2], field.width);
            break;
        case 'H':
            appendNumber(out, values[3], field.width);
            break;
        case 'm':
            appendNumber(out, values[4], field.width);
            break;
        case 's':
            appendNumber(out, values[5], field.width);
            break;
        }
    }
}

// Reads exactly count ASCII digits and fails on any other character; the caller's length checks
// keep the reads inside text.
bool readDigits(const char* text, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

void appendFloatText(double value, std::string& out)
{
    if (std::isnan(value)) {
        out += "NAN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-INF" : "INF";
        return;
    }
    // The shortest text that reads back as the same double, as digits and an exponent:
    // value = 0.DIGITS x 10^exponent.
    char buffer[64];
    // The magnitude only, for example 1234.5 as 1.2345e+03; the sign is added further down.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    char digits[32];
    int count = 0;
    const char* p = buffer;
    // Copies the digits before the e and drops the point.
    for (; p < result.ptr && *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    int exponent = 0;
    // from_chars does not accept a leading plus, so it is skipped; a minus is read as part of the
    // number.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), result.ptr, exponent);
    // d.ddd × 10^e equals 0.dddd × 10^(e+1), so 1.2345e+03 gives exponent 4.
    ++exponent;
    // Drops trailing zeros; zero itself prints as 0e+00, and its one digit is dropped here,
    // leaving count 0.
    while (count > 0 && digits[count - 1] == '0')
        --count;
    // Fifteen significant digits, the next rounding half away from zero.
    if (count > 15) {
        // Only the sixteenth digit decides the rounding.
        const bool up = digits[15] >= '5';
        count = 15;
        if (up) {
            int i = count - 1;
            // A carry turns trailing nines into zeros. When all fifteen digits were 9, the digits
            // move right, a 1 goes in front and the exponent grows by one.
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                for (int k = count; k > 0; --k)
                    digits[k] = digits[k - 1];
                digits[0] = '1';
                ++count;
                ++exponent;
            }
        }
        // Rounding can leave zeros at the end. For example 0.1 + 0.2, shortest text
        // 3.0000000000000004e-01, keeps 3 followed by zeros, is cut to the single digit 3 with
        // exponent 0, and is written 0.3.
        while (count > 0 && digits[count - 1] == '0')
            --count;
    }
    // Zero, negative zero included, is written as 0 with no sign.
    if (count == 0) {
        out += '0';
        return;
    }
    if (std::signbit(value))
        out += '-';
    // Plain form from 0.00001 (exponent -4) up to numbers with fifteen digits before the
    // separator.
    if (exponent >= -4 && exponent <= 15) {
        if (exponent <= 0) {
            out += '0';
        } else {
            // Positions past the last digit are zeros, so 1e14, with digit 1 and exponent 15, is
            // written as a 1 followed by fourteen zeros.
            for (int i = 0; i < exponent; ++i)
                out += i < count ? digits[i] : '0';
        }
        if (count > exponent) {
            out += decimalSeparator();
            // A negative exponent puts zeros first: 0.00123 has digits 123 and exponent -2 and is
            // written 0.00123.
            for (int i = exponent; i < count; ++i)
                out += i < 0 ? '0' : digits[i];
        }
        return;
    }
    // One digit before the separator, then E and exponent - 1: 1e20 has digit 1 and exponent 21
    // and is written 1E20, and 0.000001 is written 1E-6.
    out += digits[0];
    if (count > 1) {
        out += decimalSeparator();
        out.append(digits + 1, size_t(count - 1));
    }
    out += 'E';
    char power[12];
    const auto end = std::to_chars(power, power + sizeof power, exponent - 1).ptr;
    out.append(power, size_t(end - power));
}

// Accepts only YYYY-MM-DD or YYYY-MM-DD HH:MM:SS with those exact separators. Every check comes
// before anything is appended, so out is unchanged whenever this returns false.
bool appendIsoDateText(const char* text, std::size_t length, std::string& out)
{
    if (length != 10 && length != 19)
        return false;
    int values[6] = {0, 0, 0, 0, 0, 0};
    if (!readDigits(text, 4, values[0]) || text[4] != '-' || !readDigits(text + 5, 2, values[1]) || text[7] != '-'
        || !readDigits(text + 8, 2, values[2]))
        return false;
    if (length == 19
        && (text[10] != ' ' || !readDigits(text + 11, 2, values[3]) || text[13] != ':'
            || !readDigits(text + 14, 2, values[4]) || text[16] != ':' || !readDigits(text + 17, 2, values[5])))
        return false;
    // Years of four digits only: the locale writes others its own way.
    if (values[0] < 1000 || !QDate::isValid(values[0], values[1], values[2]) || values[3] > 23 || values[4] > 59
        || values[5] > 59)
        return false;
    const Formats& f = formats();
    // A time of 00:00:00 counts as no time, so such a 19-character value is written as the date
    // alone.
    const bool withTime = values[3] != 0 || values[4] != 0 || values[5] != 0;
    // The time format must be plain only when there is a time to write.
    if (!f.datePattern.plain || (withTime && !f.timePattern.plain))
        return false;
    appendPattern(out, f.datePattern, values);
    if (withTime) {
        out += ' ';
        appendPattern(out, f.timePattern, values);
    }
    return true;
}

} // namespace querysession
