/*
 * FormatDateTime turns a TDateTime into text by walking the format once with a DateFormatter, each
 * step consuming one token at m_i and appending its text to m_out. The date and the time of day
 * are split out once in the constructor, so a value out of range raises EConvertError before any
 * text is made. The choice of the 12-hour clock is made once for the whole format, so an h that
 * comes before its am/pm marker still uses it. m_afterHour carries state from one step to the
 * next, so that m or mm right after an hour token gives minutes.
 */
#include "DateUtils.h"

#include "FormatSettings.h"

namespace {

bool startsWithAt(const QString& text, qsizetype i, QLatin1StringView word)
{
    return text.mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// Quoted text is not skipped here, so an am/pm inside quotes also puts the hours on the 12-hour
// clock.
bool usesTwelveHours(const QString& format)
{
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (startsWithAt(format, i, QLatin1StringView("am/pm"))
            || startsWithAt(format, i, QLatin1StringView("a/p"))
            || startsWithAt(format, i, QLatin1StringView("ampm")))
            return true;
    }
    return false;
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Formats a date-time value token by token.
class DateFormatter {
public:
    DateFormatter(const QString& format, TDateTime value)
        : m_format(format), m_value(value), m_date(toQDate(value)),
          m_time(toQTime(value)), m_twelve(usesTwelveHours(format))
    {
    }

    QString run()
    {
        while (m_i < m_format.size())
            step();
        return m_out;
    }

private:
    // Consumes up to most copies of letter, matched without regard to case; letter must be lower
    // case. A longer run splits into several tokens: seven d's give the long date and then the day
    // number.
    int count(QChar letter, int most)
    {
        int n = 0;
        while (m_i < m_format.size() && m_format[m_i].toLower() == letter && n < most) {
            ++m_i;
            ++n;
        }
        return n;
    }

    int hour12() const
    {
        const int h = m_time.hour() % 12;
        return h == 0 ? 12 : h;
    }

    bool ampm()
    {
        const bool pm = m_time.hour() >= 12;
        const FormatSettings& s = formatSettings();
        if (startsWithAt(m_format, m_i, QLatin1StringView("am/pm"))) {
            // Copies the format's own letters: "AM/PM" gives "PM" at 15:00, and "am/pm" gives "am"
            // at 09:00.
            const QString word = m_format.mid(pm ? m_i + 3 : m_i, 2);
            m_out += word;
            m_i += 5;
        } else if (startsWithAt(m_format, m_i, QLatin1StringView("a/p"))) {
            m_out += m_format[pm ? m_i + 2 : m_i];
            m_i += 3;
        } else if (startsWithAt(m_format, m_i, QLatin1StringView("ampm"))) {
            m_out += pm ? s.timePMString : s.timeAMString;
            m_i += 4;
        } else {
            // With no marker here, step goes on to its last branch and copies the a as a plain
            // character.
            return false;
        }
        return true;
    }

    void step()
    {
        const FormatSettings& s = formatSettings();
        const QLocale& locale = s.timeLocale;
        const QChar c = m_format[m_i];
        const QChar lower = c.toLower();
        bool hourToken = false;
        if (c == u'\'' || c == u'"') {
            // A quote with no closing quote copies the rest of the format and ends the run.
            const qsizetype end = m_format.indexOf(c, m_i + 1);
            const qsizetype stop = end < 0 ? m_format.size() : end;
            m_out += m_format.mid(m_i + 1, stop - m_i - 1);
            m_i = end < 0 ? stop : end + 1;
        } else if (lower == u'a' && ampm()) {
        } else if (lower == u'c') {
            ++m_i;
            m_out += DateTimeToStr(m_value);
        } else if (lower == u'd') {
            switch (count(u'd', 6)) {
            case 1: m_out += QString::number(m_date.day()); break;
            case 2: m_out += twoDigits(m_date.day()); break;
            case 3: m_out += locale.dayName(m_date.dayOfWeek(), QLocale::ShortFormat); break;
            case 4: m_out += locale.dayName(m_date.dayOfWeek(), QLocale::LongFormat); break;
            case 5: m_out += locale.toString(m_date, s.shortDateFormat); break;
            default: m_out += locale.toString(m_date, s.longDateFormat); break;
            }
        } else if (lower == u'm') {
            const int n = count(u'm', 4);
            if (m_afterHour && n <= 2)
                m_out += n == 1 ? QString::number(m_time.minute()) : twoDigits(m_time.minute());
            else if (n == 1)
                m_out += QString::number(m_date.month());
            else if (n == 2)
                m_out += twoDigits(m_date.month());
            else
                m_out += locale.monthName(m_date.month(), n == 3 ? QLocale::ShortFormat
                                                                  : QLocale::LongFormat);
        } else if (lower == u'y') {
            const int n = count(u'y', 4);
            // One or two y's give the last two digits and three or four give the year padded to
            // four, so 2009 gives "09" or "2009".
            m_out += n <= 2 ? twoDigits(m_date.year() % 100)
                            : QStringLiteral("%1").arg(m_date.year(), 4, 10, QLatin1Char('0'));
        } else if (lower == u'h') {
            const int h = m_twelve ? hour12() : m_time.hour();
            m_out += count(u'h', 2) == 1 ? QString::number(h) : twoDigits(h);
            hourToken = true;
        } else if (lower == u'n') {
            const int n = m_time.minute();
            m_out += count(u'n', 2) == 1 ? QString::number(n) : twoDigits(n);
        } else if (lower == u's') {
            const int n = m_time.second();
            m_out += count(u's', 2) == 1 ? QString::number(n) : twoDigits(n);
        } else if (lower == u'z') {
            const int ms = m_time.msec();
            // Two or three z's both give three digits: 7 ms shows as "007".
            m_out += count(u'z', 3) == 1 ? QString::number(ms)
                                         : QStringLiteral("%1").arg(ms, 3, 10, QLatin1Char('0'));
        } else if (lower == u't') {
            const bool longTime = count(u't', 2) == 2;
            m_out += locale.toString(m_time, longTime ? s.longTimeFormat : s.shortTimeFormat);
        } else if (c == u'/') {
            ++m_i;
            m_out += s.dateSeparator;
        } else if (c == u':') {
            ++m_i;
            m_out += s.timeSeparator;
        } else {
            ++m_i;
            m_out += c;
            return;
        }
        // Only letter tokens reset m_afterHour; separators, quoted text and the early return for
        // other characters leave it as it was, so "h:mm" and "hh'h'mm" show minutes while "hh dd
        // mm" shows the month.
        if (lower.isLetter())
            m_afterHour = hourToken;
    }

    // The formatter holds a reference to the caller's format and must not outlive it;
    // FormatDateTime keeps this by using it within one expression.
    const QString& m_format;
    TDateTime m_value;
    QDate m_date;
    QTime m_time;
    bool m_twelve;
    bool m_afterHour = false;
    qsizetype m_i = 0;
    QString m_out;
};

} // namespace

QString FormatDateTime(const QString& format, TDateTime value)
{
    return DateFormatter(format, value).run();
}
