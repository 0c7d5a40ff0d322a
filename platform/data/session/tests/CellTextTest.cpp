/*
 * Cross-checks RowBatch's fast text paths against fieldDisplayText. For each column kind it fills
 * a one-column batch with a large mixed set of floats, integers, texts and one null, then compares
 * both appendText and text() with the reference for every row. The value lists come from fixed
 * seeds, so each run tests the same cells. The global format settings are switched for each entry
 * of settingsToTry and restored at the end.
 */
#include "ResultRows.h"

#include "FormatSettings.h"
#include "QtPrinters.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace querysession;

// The rows are written straight into UTF-8 for the common kinds; what comes out must be what
// the grids' own routine gives, to the byte, for every kind of column and stored value, in
// several regional settings.
namespace {

// Every stored kind (float, integer, text and null) is written into a column of each of these
// kinds, mismatched pairs included, such as a float in a Boolean column.
const FieldKind kinds[] = {FieldKind::String, FieldKind::Integer, FieldKind::AutoInc, FieldKind::Float,
                           FieldKind::Currency, FieldKind::DateTime, FieldKind::Boolean};

struct Settings {
    const char* name;
    FormatSettings settings;
};

// Besides three locales, two variants of the course settings change only the formats: three-letter
// month names in dates, and unpadded fields with two-digit years and a dotted 24-hour time.
std::vector<Settings> settingsToTry()
{
    FormatSettings names = FormatSettings::course();
    names.shortDateFormat = QStringLiteral("dd MMM yyyy");
    FormatSettings twoDigitYears = FormatSettings::course();
    twoDigitYears.shortDateFormat = QStringLiteral("d.M.yy");
    twoDigitYears.longTimeFormat = QStringLiteral("H.m.s");
    return {
        {"course", FormatSettings::course()},
        {"German", FormatSettings::fromLocales(QLocale(QStringLiteral("de_DE")), QLocale(QStringLiteral("de_DE")),
                                               QLocale(QStringLiteral("de_DE")))},
        {"US, a 12-hour clock", FormatSettings::fromLocales(QLocale(QStringLiteral("en_US")), QLocale(QStringLiteral("en_US")),
                                                            QLocale(QStringLiteral("en_US")))},
        {"Arabic digits", FormatSettings::fromLocales(QLocale(QStringLiteral("ar_EG")), QLocale(QStringLiteral("ar_EG")),
                                                      QLocale(QStringLiteral("ar_EG")))},
        {"month names", names},
        {"short fields", twoDigitYears},
    };
}

std::vector<double> doubles()
{
    // The fixed edge values include signed zeros, values at the 15- and 17-digit precision limits,
    // the smallest subnormal, the largest and lowest finite values, NaN and both infinities.
    std::vector<double> values{0.0, -0.0, 1.0, -1.0, 0.1 + 0.2, 1.5, 2.5, 125.5, 1e15, 1e16, 999999999999999.0,
                               999999999999999.5, 9999999999999999.0, 0.000123456789012345678, 1e-4, 1e-5,
                               123456789012345678.0, 5e-324, std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::lowest(), std::nan(""),
                               std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                               0.99999999999999994, 9.9999999999999995e-5, 1.0 / 3, -2.0 / 3, 1e21, 1e-300};
    // A fixed seed makes every run test the same values.
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 4000; ++i) {
        // Random bit patterns reach any exponent. A NaN produced this way is skipped, and the list
        // already holds one NaN.
        const std::uint64_t bits = random();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isnan(value))
            values.push_back(value);
        // This line gives amounts in hundredths from -10,000,000.00 to 10,000,000.00.
        values.push_back(double(std::int64_t(random() % 2000000001) - 1000000000) / 100.0);
        // Dividing by 8 gives exact binary fractions in eighths, from -1250 to 1250.
        values.push_back(double(std::int64_t(random() % 20001) - 10000) / 8.0);
        // Integers below about 1e9 are scaled by 2^-60 up to 2^59, which gives both tiny and very
        // large magnitudes.
        values.push_back(std::ldexp(double(random() % 1000000007), int(random() % 120) - 60));
    }
    return values;
}

std::vector<std::int64_t> integers()
{
    std::vector<std::int64_t> values{0, 1, -1, 2, -2, 42, std::numeric_limits<std::int64_t>::max(),
                                     std::numeric_limits<std::int64_t>::min()};
    std::mt19937_64 random(7);
    for (int i = 0; i < 500; ++i)
        values.push_back(std::int64_t(random()) >> (random() % 63));
    return values;
}

std::vector<std::string> texts()
{
    // Invalid dates and times (February 30, month 13, hour 24, minute 60), other separators and
    // shapes, and texts that only look like numbers or booleans sit next to valid ones.
    std::vector<std::string> values{"", "Anna", "Zoë", "2020-02-29", "2020-02-30", "2020-13-01", "2021-02-29",
                                    "2020-01-01 00:00:00", "2020-01-01 23:59:59", "2020-01-01 24:00:00",
                                    "2020-01-01 10:60:00", "2020-01-01T10:00:00", "2020/01/01", "0999-01-01",
                                    "1000-01-01", "9999-12-31 23:59:59", "2020-01-01 10:00:00.5", "2020-1-1",
                                    "2020-01-01 10:00", "12abc", "-1", "True", " 2020-01-01"};
    std::mt19937 random(11);
    for (int i = 0; i < 1500; ++i) {
        char text[32];
        // Days stop at 28 so that every generated date exists, and about half of the texts carry a
        // time.
        const int year = 1000 + int(random() % 9000), month = 1 + int(random() % 12), day = 1 + int(random() % 28);
        if (random() % 2)
            std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
        else
            std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, int(random() % 24),
                          int(random() % 60), int(random() % 60));
        values.push_back(text);
    }
    return values;
}

} // namespace

TEST(CellTextTest, EveryKindOfValueIsWrittenAsTheGridsWriteIt)
{
    // The display routines read formatSettings as global state, so the settings are saved here and
    // put back after the loop.
    const FormatSettings saved = formatSettings();
    const std::vector<double> floats = doubles();
    const std::vector<std::int64_t> wholes = integers();
    const std::vector<std::string> strings = texts();
    for (const Settings& s : settingsToTry()) {
        SCOPED_TRACE(s.name);
        setFormatSettings(s.settings);
        for (const FieldKind kind : kinds) {
            SCOPED_TRACE(int(kind));
            // With one column, each row is one cell, so row r holds the r-th value added.
            auto columns = std::make_shared<ResultColumns>(1);
            (*columns)[0].kind = kind;
            (*columns)[0].kindKnown = true;
            RowBatch rows(columns);
            for (const double value : floats)
                rows.addFloat(value);
            for (const std::int64_t value : wholes)
                rows.addInteger(value);
            for (const std::string& value : strings)
                rows.addText(value.data(), int(value.size()));
            rows.addNull();
            FieldDef def;
            def.kind = kind;
            int mismatches = 0;
            // The loop stops after five mismatches for each kind and setting, so one systematic
            // difference does not flood the output.
            for (int r = 0; r < rows.rowCount() && mismatches < 5; ++r) {
                const QString expected = fieldDisplayText(def, rows.value(r, 0));
                std::string written;
                rows.appendText(r, 0, written);
                const QString text = rows.text(r, 0);
                // Both paths must match, because text() takes its own shortcut for a text in a
                // String column and otherwise goes through appendText.
                if (QString::fromStdString(written) != expected || text != expected) {
                    ++mismatches;
                    ADD_FAILURE() << "value " << rows.value(r, 0).toString().toStdString() << ": written \"" << written
                                  << "\", expected \"" << expected.toStdString() << "\"";
                }
            }
        }
    }
    setFormatSettings(saved);
}
