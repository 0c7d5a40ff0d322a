// Whole-number text. What converts must print and read back to the same number; decimal text
// must convert exactly when its value fits 32 bits; what does not convert must raise the
// conversion failure that names the text, and nothing else.

#include "FuzzSupport.h"

#include "Exceptions.h"
#include "SysUtils.h"

#include <charconv>
#include <optional>
#include <string>

namespace {

// The value of text that is blanks, an optional sign and decimal digits, read without our
// conversion; nothing for other text, and for a value outside 32 bits.
std::optional<std::optional<std::int32_t>> plainDecimal(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    std::string digits;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        digits += text[i++] == u'-' ? "-" : "";
    if (i == text.size())
        return std::nullopt;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        digits += char(text[i].unicode());
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::optional<std::int32_t>();
    return std::optional<std::int32_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzSetUp();
    const QString text = fuzzText(data, size);
    std::int32_t value = 0;
    const bool converts = TryStrToInt(text, value);
    try {
        fuzzCheck(StrToInt(text) == value && converts, "StrToInt agrees with TryStrToInt", text);
    } catch (const EConvertError& e) {
        fuzzCheck(!converts && e.message() == u'\'' + quotedValue(text) + QStringLiteral("' is not a valid integer value"),
                  "a failed conversion names the text", e.message());
    }

    if (const auto decimal = plainDecimal(text)) {
        fuzzCheck(converts == decimal->has_value() && (!converts || value == **decimal),
                  "decimal text converts exactly when it fits 32 bits", text);
    }
    if (!converts)
        return 0;

    std::int32_t back = 0;
    fuzzCheck(TryStrToInt(IntToStr(value), back) && back == value, "decimal round trip", text);
    const QString hex = u'$' + QString::number(std::uint32_t(value), 16);
    fuzzCheck(TryStrToInt(hex, back) && back == value, "hexadecimal round trip", hex);
    fuzzCheck(TryStrToInt(u' ' + text, back) && back == value, "a leading blank is skipped", text);
    fuzzCheck(!TryStrToInt(text + u'g', back), "nothing may follow the number", text);
    return 0;
}
