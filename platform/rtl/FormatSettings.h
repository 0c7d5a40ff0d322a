#pragma once

#include <QLocale>
#include <QString>

// The regional settings that conversions and formatting follow. Numbers come from the
// locale's numeric category and dates from its time category, as QLocale::system() reads
// them, and the currency from its monetary category. Date and time patterns are in Qt's notation ("yyyy/MM/dd", "HH:mm:ss").
struct FormatSettings {
    QChar decimalSeparator = u'.';
    QChar thousandSeparator = u',';
    QString currencyString;
    int currencyDecimals = 2;
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    QString shortDateFormat;
    QString longDateFormat;
    QString shortTimeFormat;
    QString longTimeFormat;
    QString timeAMString;
    QString timePMString;
    QLocale numberLocale;   // digits
    QLocale timeLocale;     // month and day names

    static FormatSettings fromLocales(const QLocale& numbers, const QLocale& times,
                                      const QLocale& money);
    static FormatSettings fromSystem();
    // The settings the course assumes: South African dates with a decimal point.
    static FormatSettings course();
};

// The program's settings: taken from the system at start, replaceable in tests.
const FormatSettings& formatSettings();
void setFormatSettings(const FormatSettings& settings);
