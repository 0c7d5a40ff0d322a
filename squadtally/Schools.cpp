/*
 * Holds the school names and gymnast counts as two global arrays kept in step, with constant
 * copies of the starting data, so RestoreSchools can undo a sort. Sorting reorders the live
 * arrays, and that order stays for every later display or search. The total does not depend on the
 * order, and name matching compares texts after upper-casing only a to z.
 */
#include "Schools.h"

#include <utility>

namespace {

const std::array<QString, 10> startSchools = {
    QStringLiteral("Tamberlow High School"),
    QStringLiteral("Lorvin Essaby Gymnasium"),
    QStringLiteral("Quenby Orriton High School"),
    QStringLiteral("Ho\u00ebrskool Wenlocke"),
    QStringLiteral("Ho\u00ebrskool Karsfeld"),
    QStringLiteral("Yarrowmede High School"),
    QStringLiteral("Fennick Girls' High School"),
    QStringLiteral("Nolbury High School"),
    QStringLiteral("Ulverick Brantham High School"),
    QStringLiteral("Ho\u00ebrskool Mirrowick"),
};
// Counts line up by position with the names above; together they make 308.
const std::array<std::int32_t, 10> startGymnasts = {23, 38, 42, 31, 18, 35, 21, 26, 40, 34};

// Only the letters a to z change; accented letters keep their case.
QString upperAsciiLetters(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return result;
}

} // namespace

std::array<QString, 10> arrSchools = startSchools;
std::array<std::int32_t, 10> arrGymnasts = startGymnasts;

void RestoreSchools()
{
    arrSchools = startSchools;
    arrGymnasts = startGymnasts;
}

void SortSchoolsByGymnasts()
{
    // Each pass leaves the smallest remaining count at position i, and the same swap moves its
    // name with it.
    for (std::size_t i = 0; i + 1 < arrGymnasts.size(); ++i) {
        for (std::size_t j = i + 1; j < arrGymnasts.size(); ++j) {
            if (arrGymnasts[j] < arrGymnasts[i]) {
                std::swap(arrGymnasts[i], arrGymnasts[j]);
                std::swap(arrSchools[i], arrSchools[j]);
            }
        }
    }
}

std::int32_t TotalGymnasts()
{
    std::int32_t iTotal = 0;
    // The sum is kept in 32 bits; with the starting data it is 308.
    for (std::int32_t iCount : arrGymnasts)
        iTotal += iCount;
    return iTotal;
}

bool SameSchoolName(const QString& typed, const QString& name)
{
    return upperAsciiLetters(typed) == upperAsciiLetters(name);
}
