/*
 * Parses text into a 32-bit integer, either decimal or as a hexadecimal bit pattern. StrToInt
 * raises EConvertError where TryStrToInt returns false, and IntToStr writes any 64-bit value in
 * decimal.
 */
#include "SysUtils.h"

#include "Exceptions.h"

namespace {

// Value of a hexadecimal digit in either case, or -1 for any other character.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

bool TryStrToInt(const QString& text, std::int32_t& value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only spaces are skipped, not tabs; value is left untouched on every false return.
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    // The sign comes before the prefix, as in "-$1"; a prefix with no digits after it, like an
    // empty text, fails just below.
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i == n)
        return false;

    if (hex) {
        // More than eight digits fail even when leading zeros keep the value small.
        if (n - i > 8)
            return false;
        std::uint32_t bits = 0;
        for (; i < n; ++i) {
            const int d = hexDigit(text[i]);
            if (d < 0)
                return false;
            bits = bits << 4 | std::uint32_t(d);
        }
        // The digits are a 32-bit pattern; the sign negates that pattern.
        const std::uint32_t result = negative ? 0u - bits : bits;
        // So "$FFFFFFFF" gives -1, and "-$1" gives 0 - 1, also -1.
        value = std::int32_t(result);
        return true;
    }

    std::int64_t magnitude = 0;
    for (; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < '0' || u > '9')
            return false;
        magnitude = magnitude * 10 + (u - '0');
        // Allowing one past INT32_MAX admits "-2147483648" and stops a long digit run before the
        // 64-bit sum can overflow; the positive 2147483648 is refused below.
        if (magnitude > std::int64_t(INT32_MAX) + 1)
            return false;
    }
    const std::int64_t result = negative ? -magnitude : magnitude;
    if (result > INT32_MAX)
        return false;
    value = std::int32_t(result);
    return true;
}

std::int32_t StrToInt(const QString& text)
{
    std::int32_t value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(quotedValue(text)));
    return value;
}

QString IntToStr(std::int64_t value)
{
    return QString::number(value);
}
