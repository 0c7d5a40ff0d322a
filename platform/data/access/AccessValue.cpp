#include "AccessValue.h"

#include <QDate>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace accessvalue {

namespace {

const QDate epoch(1899, 12, 30);
constexpr qint64 secondsPerDay = 86400;

} // namespace

bool dateTimeToIso(double days, QString& iso)
{
    // 100-01-01 and 9999-12-31 lie at -657434 and 2958465 days.
    if (!std::isfinite(days) || days <= -657435.0 || days >= 2958466.0)
        return false;
    const double whole = std::trunc(days);
    qint64 seconds = std::llround(std::fabs(days - whole) * secondsPerDay);
    QDate date = epoch.addDays(qint64(whole));
    if (seconds >= secondsPerDay) {   // 23:59:59.6 rounds to the next midnight
        if (date.year() == 9999 && date.month() == 12 && date.day() == 31) {
            seconds = secondsPerDay - 1;   // ...except on the last day there is
        } else {
            seconds -= secondsPerDay;
            date = date.addDays(1);
        }
    }
    if (date.year() < 100 || date.year() > 9999)
        return false;
    iso = QStringLiteral("%1-%2-%3")
              .arg(date.year(), 4, 10, QLatin1Char('0'))
              .arg(date.month(), 2, 10, QLatin1Char('0'))
              .arg(date.day(), 2, 10, QLatin1Char('0'));
    if (seconds != 0)
        iso += QStringLiteral(" %1:%2:%3")
                   .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                   .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return true;
}

QString currencyText(qint64 tenThousandths)
{
    const bool negative = tenThousandths < 0;
    // The magnitude as unsigned, so that the most negative value does not overflow.
    const quint64 magnitude = negative ? 0 - quint64(tenThousandths) : quint64(tenThousandths);
    QString text = QString::number(magnitude / 10000);
    QString fraction = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return negative ? u'-' + text : text;
}

double singleToDouble(float value)
{
    if (!std::isfinite(value))
        return double(value);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

} // namespace accessvalue
