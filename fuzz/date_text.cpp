// Date and date-time text under both regional orders. The first byte picks the order (year
// first as in South Africa, day first as in Britain); the rest is a date as typed, and its
// first eight bytes are also read as a date-time value. A date that converts must print and
// read back to the same day; a value in range must print a date that reads back to its day,
// and a pattern (the same text) must format it or fail with the conversion failure.

#include "FuzzSupport.h"

#include "DateUtils.h"
#include "Exceptions.h"
#include "FormatSettings.h"

#include <cmath>
#include <cstring>

namespace {

void useOrder(bool dayFirst)
{
    static const FormatSettings yearFirst = FormatSettings::course();
    static const FormatSettings british = [] {
        FormatSettings s = FormatSettings::course();
        const FormatSettings gb = FormatSettings::fromLocales(QLocale(QStringLiteral("en_GB")),
                                                              QLocale(QStringLiteral("en_GB")),
                                                              QLocale(QStringLiteral("en_GB")));
        s.shortDateFormat = gb.shortDateFormat;
        s.longDateFormat = gb.longDateFormat;
        s.dateSeparator = gb.dateSeparator;
        s.timeLocale = gb.timeLocale;
        return s;
    }();
    setFormatSettings(dayFirst ? british : yearFirst);
}

void checkDateText(const QString& text)
{
    TDateTime value = 0;
    const bool converts = TryStrToDate(text, value);
    try {
        fuzzCheck(StrToDate(text) == value && converts, "StrToDate agrees with TryStrToDate", text);
    } catch (const EConvertError& e) {
        fuzzCheck(!converts && e.message() == u'\'' + quotedValue(text) + QStringLiteral("' is not a valid date"),
                  "a failed date names the text", e.message());
    }
    if (!converts)
        return;
    fuzzCheck(value == std::trunc(value), "a date has no time of day", text);
    const QString printed = DateToStr(value);
    TDateTime back = 0;
    fuzzCheck(TryStrToDate(printed, back) && back == value, "a date reads back from its text",
              text + QStringLiteral(" -> ") + printed);
}

void checkDateTime(TDateTime value, const QString& pattern)
{
    if (!(value > -693594.0 && value < 2958466.0)) {
        try {
            DateTimeToStr(value);
            fuzzCheck(false, "a value outside the years 1 to 9999 is refused", QString::number(value));
        } catch (const EConvertError&) {
        }
        return;
    }
    int year, month, day, hour, minute, second, ms;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, ms);
    const TDateTime dayValue = EncodeDate(year, month, day);
    fuzzCheck(std::fabs(dayValue - std::trunc(value)) <= 1, "the date is the value's day",
              QString::number(value, 'g', 17));

    const QString text = DateTimeToStr(value);
    const QString datePart = text.section(u' ', 0, 0);
    TDateTime back = 0;
    fuzzCheck(TryStrToDate(datePart, back) && back == dayValue, "a date-time's date reads back",
              QString::number(value, 'g', 17) + QStringLiteral(" -> ") + text);
    fuzzCheck((text.size() == datePart.size()) == ((hour | minute | second | ms) == 0),
              "the time shows unless it is midnight", text);
    try {
        FormatDateTime(pattern, value);
    } catch (const EConvertError&) {
        // A pattern may only fail on the value, which is in range here.
        fuzzCheck(false, "a pattern formats any value in range", pattern);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzSetUp();
    if (size == 0)
        return 0;
    useOrder(data[0] & 1);
    const QString text = fuzzText(data + 1, size - 1);
    checkDateText(text);
    if (size >= 9) {
        TDateTime value = 0;
        std::memcpy(&value, data + 1, sizeof value);
        checkDateTime(value, text);
    }
    return 0;
}
