#pragma once

#include <cstdint>

// The marks of five students, one row each: student number, age, outstanding fees and four
// marks. Zero until the file is first read; it lives for the whole run.
extern std::int32_t arrMarks[5][7];

// Fills arrMarks from "marks.csv" in the working folder: a header line, then five rows of
// seven comma-separated whole numbers. A missing file raises EInOutError at the open; a field
// that is not a whole number raises EConvertError and leaves the fields after it unchanged.
void ReadMarksFile();
