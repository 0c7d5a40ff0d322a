#pragma once

#include <QString>

#include <cstdint>

// The whole-number conversion every program uses to turn text into an integer.
// Leading blanks are skipped, a sign may follow, then decimal digits or up to eight
// hexadecimal digits after "$", "x", "X", "0x" or "0X" (a 32-bit pattern). Nothing may
// follow. Any other text raises EConvertError "'TEXT' is not a valid integer value".
std::int32_t StrToInt(const QString& text);

// The same rules without raising: false when the text does not convert.
bool TryStrToInt(const QString& text, std::int32_t& value);

QString IntToStr(std::int64_t value);
