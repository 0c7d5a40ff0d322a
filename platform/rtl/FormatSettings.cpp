/*
 * Builds the regional settings from Qt locales and keeps one program-wide copy, filled from the
 * environment on first read and replaceable through setFormatSettings. fromLocales takes the
 * separators and the number locale from the numeric locale, the date and time patterns, separators
 * and AM/PM texts from the time locale, and the currency symbol from the monetary one. fromSystem
 * picks each of those three locales separately from the environment, so they may differ.
 */
#include "FormatSettings.h"

#include <QDate>

#include <optional>

namespace {

std::optional<FormatSettings>& current()
{
    static std::optional<FormatSettings> settings;
    return settings;
}

QChar firstNonLetter(const QString& pattern, QChar fallback)
{
    for (QChar c : pattern) {
        // Quote marks are skipped because Qt patterns use them around literal text; for
        // "dd/MM/yyyy" the result is '/'.
        if (!c.isLetter() && c != u'\'')
            return c;
    }
    return fallback;
}

QLocale systemCategory(const char* category)
{
    // QLocale::system() merges the categories; read each one from the environment the way
    // the C library does, so numbers and dates can come from different locales.
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        const QByteArray value = qgetenv(name);
        // "en_ZA.UTF-8" becomes "en_ZA"; an empty value, "C" or "POSIX" moves on to the next
        // variable.
        if (!value.isEmpty() && value != "C" && value != "POSIX")
            return QLocale(QString::fromLatin1(value.split('.').first()));
    }
    return QLocale::system();
}

} // namespace

FormatSettings FormatSettings::fromLocales(const QLocale& numbers, const QLocale& times,
                                           const QLocale& money)
{
    FormatSettings s;
    s.numberLocale = numbers;
    s.timeLocale = times;
    // An empty separator falls back to '.' or ','; of a longer one only the first character is
    // kept.
    s.decimalSeparator = numbers.decimalPoint().isEmpty() ? QChar(u'.') : numbers.decimalPoint()[0];
    s.thousandSeparator = numbers.groupSeparator().isEmpty() ? QChar(u',') : numbers.groupSeparator()[0];
    s.currencyString = money.currencySymbol();
    s.shortDateFormat = times.dateFormat(QLocale::ShortFormat);
    s.longDateFormat = times.dateFormat(QLocale::LongFormat);
    s.shortTimeFormat = times.timeFormat(QLocale::ShortFormat);
    // Removing " t" drops the time-zone field from Qt's long time pattern.
    s.longTimeFormat = times.timeFormat(QLocale::LongFormat).remove(QStringLiteral(" t")).trimmed();
    s.dateSeparator = firstNonLetter(s.shortDateFormat, u'/');
    s.timeSeparator = firstNonLetter(s.shortTimeFormat, u':');
    s.timeAMString = times.amText();
    s.timePMString = times.pmText();
    return s;
}

FormatSettings FormatSettings::fromSystem()
{
    return fromLocales(systemCategory("LC_NUMERIC"), systemCategory("LC_TIME"),
                       systemCategory("LC_MONETARY"));
}

FormatSettings FormatSettings::course()
{
    const QLocale southAfrica(QStringLiteral("en_ZA"));
    return fromLocales(QLocale(QStringLiteral("en_US")), southAfrica, southAfrica);
}

const FormatSettings& formatSettings()
{
    auto& settings = current();
    // Only the first call reads the environment; later calls return the same object until
    // setFormatSettings replaces it.
    if (!settings)
        settings = FormatSettings::fromSystem();
    return *settings;
}

void setFormatSettings(const FormatSettings& settings)
{
    current() = settings;
}
