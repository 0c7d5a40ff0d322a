/*
 * Reports whether any positive value repeats among nine numbers; repeated zeros or negatives don't
 * count.
 */
#include "Sudoku.h"

bool HasDuplicates(const std::int32_t* aNumbers)
{
    bool result = false;
    for (int i = 0; i <= 8; ++i) {
        for (int j = i + 1; j <= 8; ++j) {
            if (aNumbers[i] == aNumbers[j] && aNumbers[j] > 0)
                result = true;
        }
    }
    return result;
}
