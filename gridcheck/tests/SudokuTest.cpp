/*
 * Table-driven test of HasDuplicates. Each case gives nine values and whether a repeated value
 * above zero must be found, and the case's name becomes the test's name.
 */
#include "Sudoku.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct DuplicateCase {
    const char* name;
    std::array<std::int32_t, 9> numbers;
    bool expected;
};

class HasDuplicatesTest : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(HasDuplicatesTest, FindsRepeatedPositiveValues)
{
    EXPECT_EQ(HasDuplicates(GetParam().numbers.data()), GetParam().expected);
}

// Values above nine still count as repeats, while zeros and negatives never do, even when they are
// repeated.
INSTANTIATE_TEST_SUITE_P(Table, HasDuplicatesTest, ::testing::Values(
    DuplicateCase{"AllDifferent", {1, 2, 3, 4, 5, 6, 7, 8, 9}, false},
    DuplicateCase{"ZerosNeverCount", {0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
    DuplicateCase{"NegativesNeverCount", {-3, -3, 1, 2, 0, 0, 5, 6, 7}, false},
    DuplicateCase{"FirstAndLast", {4, 2, 3, 1, 5, 6, 7, 8, 4}, true},
    DuplicateCase{"AboveNine", {10, 2, 3, 1, 5, 6, 7, 8, 10}, true},
    DuplicateCase{"Adjacent", {0, 0, 7, 7, 0, 0, 0, 0, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
