#pragma once

#include <QString>

#include <array>
#include <cstdint>

// The schools at the gymnastics event and the number of gymnasts each sends: two parallel
// arrays that live for the whole run, the entries at the same position belonging to the same
// school. Sorting reorders both in place, and the new order stays until the program ends.
extern std::array<QString, 10> arrSchools;
extern std::array<std::int32_t, 10> arrGymnasts;

// Puts both arrays back in the order and with the contents they start with.
void RestoreSchools();

// Sorts both arrays together, ascending by count, by exchange: a later entry is swapped
// forward only when its count is strictly smaller, so equal counts keep their order.
void SortSchoolsByGymnasts();

std::int32_t TotalGymnasts();

// Whether a typed name is a school's name: the texts are equal once the letters a to z in
// both are turned into A to Z. No other character changes, and nothing is trimmed.
bool SameSchoolName(const QString& typed, const QString& name);
