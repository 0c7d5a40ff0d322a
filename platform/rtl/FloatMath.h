#pragma once

#include <cstdint>

// Floating-point operations that fail the way the programs expect: an invalid operation
// raises EInvalidOp "Invalid floating point operation", a division by zero EZeroDivide
// "Floating point division by zero".
double Sqrt(double value);
double Divide(double numerator, double denominator);
// Toward zero; a value outside 64 bits raises EInvalidOp.
std::int64_t Trunc(double value);
// To the nearest whole number, a value halfway to the even neighbour (2.5 gives 2).
std::int64_t Round(double value);
