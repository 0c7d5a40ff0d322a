// Float text and Format. The first byte picks the decimal separator (point or comma), the rest
// is the text. A number that converts must read back exactly from its general form with 18
// digits, and within half a unit of the last decimal from its fixed forms; Format must agree
// with those forms. The same text used as a Format pattern must give text or raise the
// conversion failure, never anything else.

#include "FuzzSupport.h"

#include "Exceptions.h"
#include "Format.h"
#include "FormatSettings.h"

#include <cmath>

namespace {

void useSeparator(bool comma)
{
    static const FormatSettings point = FormatSettings::course();
    static const FormatSettings decimalComma = [] {
        FormatSettings s = FormatSettings::course();
        s.decimalSeparator = u',';
        s.thousandSeparator = u' ';
        return s;
    }();
    setFormatSettings(comma ? decimalComma : point);
}

void checkRoundTrips(const QString& text, double value)
{
    double back = 0;
    const QString general = FloatToStrF(value, ffGeneral, 18, 0);
    fuzzCheck(TryStrToFloat(general, back) && back == value, "general form reads back exactly",
              text + QStringLiteral(" -> ") + general);

    const QString shortest = FloatToStr(value);
    fuzzCheck(TryStrToFloat(shortest, back)
                  && std::fabs(back - value) <= std::fabs(value) * 5e-15,
              "15-digit form reads back within its precision", text + QStringLiteral(" -> ") + shortest);

    for (int decimals : {0, 2, 5, 18}) {
        const QString fixed = formatFixed(value, decimals);
        const double unit = std::pow(10.0, -decimals);
        fuzzCheck(TryStrToFloat(fixed, back)
                      && std::fabs(back - value) <= unit / 2 + std::fabs(value) * 1e-15,
                  "fixed form reads back within half a unit", text + QStringLiteral(" -> ") + fixed);
    }
    fuzzCheck(Format(QStringLiteral("%15.5f"), {value}) == formatFixed(value, 5).rightJustified(15),
              "%15.5f is the five-decimal form right-aligned in 15", text);
    fuzzCheck(Format(QStringLiteral("%-15.2f|"), {value}) == formatFixed(value, 2).leftJustified(15) + u'|',
              "%-15.2f is the two-decimal form left-aligned in 15", text);
}

void checkPattern(const QString& pattern)
{
    try {
        const QString out = Format(pattern, {42, -7, 2.675, QStringLiteral("text"), 1e300});
        if (!pattern.contains(u'%'))
            fuzzCheck(out == pattern, "a pattern without placeholders is copied", pattern);
    } catch (const EConvertError&) {
        fuzzCheck(pattern.contains(u'%'), "only a placeholder can fail", pattern);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzSetUp();
    if (size == 0)
        return 0;
    useSeparator(data[0] & 1);
    const QString text = fuzzText(data + 1, size - 1);

    double value = 0;
    const bool converts = TryStrToFloat(text, value);
    try {
        const double raised = StrToFloat(text);
        fuzzCheck(converts && (raised == value || (std::isnan(raised) && std::isnan(value))),
                  "StrToFloat agrees with TryStrToFloat", text);
    } catch (const EConvertError&) {
        fuzzCheck(!converts, "StrToFloat fails only where TryStrToFloat does", text);
    }
    if (converts) {
        fuzzCheck(std::isfinite(value), "converted text is a finite number", text);
        checkRoundTrips(text, value);
    }
    checkPattern(text);
    return 0;
}
