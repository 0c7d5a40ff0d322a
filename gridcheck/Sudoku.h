#pragma once

#include <cstdint>

// True when two of elements 0 to 8 hold the same value and that value is above 0.
bool HasDuplicates(const std::int32_t* aNumbers);
