#pragma once

#include <cstddef>
#include <string>

// The texts the grids show for the commonest values, written straight into UTF-8: the same,
// byte for byte, as fieldDisplayText gives them (the tests compare the two over many values
// and regional settings), without a QVariant and two QStrings for each value. A listing of a
// million rows is printed at about the speed of the plain sqlite3 shell this way.
namespace querysession {

// A floating-point number as FloatToStr writes it: fifteen significant digits, the decimal
// separator of the regional settings, an exponent only beyond them.
void appendFloatText(double value, std::string& out);

// A date or date-time stored as ISO text ("2019-03-05" or "2019-03-05 14:05:00") as
// DateTimeToStr writes it in the regional settings' short date and long time formats.
// False, with nothing written, for any other text, or when the settings' formats use more
// than numbers (month names, a 12-hour clock, digits other than 0-9): the caller then takes
// the general way.
bool appendIsoDateText(const char* text, std::size_t length, std::string& out);

} // namespace querysession
