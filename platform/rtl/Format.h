#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <initializer_list>
#include <variant>

// One argument of Format: a whole number, a floating-point number or a text.
class FormatArg {
public:
    FormatArg(int value) : m_value(std::int64_t(value)) {}
    FormatArg(long value) : m_value(std::int64_t(value)) {}
    FormatArg(long long value) : m_value(std::int64_t(value)) {}
    FormatArg(unsigned value) : m_value(std::int64_t(value)) {}
    FormatArg(unsigned long value) : m_value(std::int64_t(value)) {}
    FormatArg(unsigned long long value) : m_value(std::int64_t(value)) {}
    FormatArg(double value) : m_value(value) {}
    FormatArg(const QString& value) : m_value(value) {}
    FormatArg(const char* value) : m_value(QString::fromUtf8(value)) {}
    FormatArg(QChar value) : m_value(QString(value)) {}
    // A variant holding a whole number, a floating-point number or anything else as text.
    FormatArg(const QVariant& value);

    bool isInteger() const { return std::holds_alternative<std::int64_t>(m_value); }
    bool isFloat() const { return std::holds_alternative<double>(m_value); }
    bool isText() const { return std::holds_alternative<QString>(m_value); }
    std::int64_t integer() const { return std::get<std::int64_t>(m_value); }
    double floating() const { return std::get<double>(m_value); }
    const QString& text() const { return std::get<QString>(m_value); }

private:
    std::variant<std::int64_t, double, QString> m_value;
};

// Formats the arguments into the pattern. A placeholder is
//   "%" [index ":"] ["-"] [width] ["." precision] kind
// with the kinds d (whole number), u, x (hexadecimal), s (text), f (fixed, two decimals
// unless a precision is given), n (fixed with thousand separators), g (general, 15
// significant digits) and "%%" for a percent sign. An index makes the placeholder take that
// argument, and the placeholders after it go on from the next one. A width pads on the left
// (on the right with "-"). Floating-point values are rounded half away from zero on the
// shortest decimal form of the double, so 2.675 with two decimals is "2.68", and use the
// decimal separator of formatSettings(). A placeholder that does not fit its argument, or
// a missing argument, raises EConvertError "Format 'PATTERN' invalid or incompatible with
// argument".
QString Format(const QString& pattern, const QList<FormatArg>& args);
QString Format(const QString& pattern, std::initializer_list<FormatArg> args);

// The floating-point text formats of FloatToStrF.
enum TFloatFormat { ffGeneral, ffFixed, ffNumber };

// Fixed notation with the given decimals (0 to 18), rounded half away from zero, with the
// regional decimal separator: formatFixed(0.125, 2) is "0.13", formatFixed(-2.5, 0) is "-3".
QString formatFixed(double value, int decimals);

// ffGeneral: the shortest text with at most `precision` significant digits, in scientific
// notation ("1E20", "1.5E-7") when the exponent is outside what fixed notation can show.
// ffFixed: first rounded to `precision` significant digits, then fixed with `digits`
// decimals. ffNumber: as ffFixed with thousand separators.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);

// The general format with 15 significant digits and no trailing zeros: 0.1 + 0.2 is "0.3",
// 2.5 is "2.5", 100 is "100".
QString FloatToStr(double value);

// Text to floating point: blanks around the number are allowed, then an optional sign,
// digits with at most one regional decimal separator, and an optional exponent ("E", an
// optional sign and digits). Anything else raises EConvertError
// "'TEXT' is not a valid floating point value".
double StrToFloat(const QString& text);
bool TryStrToFloat(const QString& text, double& value);
