/*
 * Tests the card simulation: the deck order, the counters of single games through a table of
 * cases, and SimulateGames on counts around its word and block sizes, on counts of zero or less,
 * and on the shares of a long seeded run against exact counts over all ordered pairs.
 */
#include "CardSimulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The counters are widened to 64 bits before adding. The two-ace counter is left out, so callers
// add it to reach the game count.
std::int64_t categorySum(const CardTally& t)
{
    return std::int64_t(t.iBelow16) + t.iExactly16 + t.iAbove16 + t.iExactly21;
}

TEST(BuildDeck, NumbersOneToThirteenFourTimesInOrder)
{
    const CardDeck lCards = BuildDeck();
    // Position 12 must hold 13, and position 13 must hold 1 again.
    for (std::size_t k = 0; k < lCards.size(); ++k)
        EXPECT_EQ(lCards[k], std::int32_t(k % 13 + 1)) << "position " << k;
}

struct GameCase {
    const char* name;
    std::int32_t card1, card2;
    CardTally expected;
};

class CountGameTest : public ::testing::TestWithParam<GameCase> {};

TEST_P(CountGameTest, CountsCategoryAndPairs)
{
    CardTally t;
    // Each case starts from a fresh tally, so comparing the whole struct checks that no other
    // counter moved.
    CountGame(t, GetParam().card1, GetParam().card2);
    EXPECT_EQ(t, GetParam().expected);
}

// Fields: below 16, exactly 16, above 16, exactly 21, same number, blackjack, two aces.
INSTANTIATE_TEST_SUITE_P(Table, CountGameTest, ::testing::Values(
    GameCase{"TwoAcesOnlySameNumber", 1, 1, {0, 0, 0, 0, 1, 0, 1}},
    GameCase{"TwoKingsAbove16AndSame", 13, 13, {0, 0, 1, 0, 1, 0, 0}},
    GameCase{"KingQueenNotSame", 13, 12, {0, 0, 1, 0, 0, 0, 0}},
    GameCase{"AceJackBlackjack", 1, 11, {0, 0, 0, 1, 0, 1, 0}},
    GameCase{"JackAceBlackjack", 11, 1, {0, 0, 0, 1, 0, 1, 0}},
    GameCase{"AceKingOnly21", 1, 13, {0, 0, 0, 1, 0, 0, 0}},
    GameCase{"AceTenOnly21", 10, 1, {0, 0, 0, 1, 0, 0, 0}},
    GameCase{"EightsExactly16", 8, 8, {0, 1, 0, 0, 1, 0, 0}},
    GameCase{"SixQueenExactly16", 6, 12, {0, 1, 0, 0, 0, 0, 0}},
    GameCase{"FiveTenBelow16", 5, 10, {1, 0, 0, 0, 0, 0, 0}},
    GameCase{"TwoThreeBelow16", 2, 3, {1, 0, 0, 0, 0, 0, 0}},
    GameCase{"SevenKingAbove16", 7, 13, {0, 0, 1, 0, 0, 0, 0}},
    GameCase{"AceNine20", 1, 9, {0, 0, 1, 0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimulateGames, EveryGameCountedOnceWhateverTheCount)
{
    const CardDeck lCards = BuildDeck();
    // All counts share one generator, so each run starts from the state that the previous run
    // left.
    RandomGenerator generator(7);
    // Counts around the draws of one word and the blocks the run adds up in.
    for (std::int32_t n : {1, 3, 4, 5, 6, 507, 508, 509, 510, 511, 1016, 1017, 123457}) {
        const CardTally t = SimulateGames(lCards, generator, n);
        EXPECT_EQ(categorySum(t) + t.iTwoAces, n) << n;
        // Two aces are always equal numbers, and an ace with a jack always totals 21, so these
        // bounds hold for any draws.
        EXPECT_LE(t.iTwoAces, t.iSameNumber) << n;
        EXPECT_LE(t.iBlackJack, t.iExactly21) << n;
    }
}

TEST(SimulateGames, NoGamesDealsNothing)
{
    const CardDeck lCards = BuildDeck();
    for (std::int32_t n : {0, -5, INT32_MIN}) {
        // A new generator for each count, compared with an untouched one of the same seed, shows
        // that no draws were made.
        RandomGenerator generator(99);
        EXPECT_EQ(SimulateGames(lCards, generator, n), CardTally{}) << n;
        EXPECT_EQ(generator.state(), RandomGenerator(99).state()) << n;
    }
}

// Over many games every counter approaches its share among the 52 * 51 ordered pairs of
// distinct positions, which rules out biased or missing pairs in the draws.
TEST(SimulateGames, SharesMatchTwoCardsWithoutReplacement)
{
    const CardDeck lCards = BuildDeck();
    CardTally exact;
    for (int a = 0; a < 52; ++a)
        for (int b = 0; b < 52; ++b)
            if (a != b)
                CountGame(exact, lCards[a], lCards[b]);
    // Each position pairs with 3 of the 51 others of its number. Four aces times four jacks in two
    // orders make 32, and four aces times three other aces make 12.
    ASSERT_EQ(exact.iSameNumber, 52 * 3);   // 3 in 51
    ASSERT_EQ(exact.iBlackJack, 32);        // 16 in 1326
    ASSERT_EQ(exact.iTwoAces, 12);

    constexpr std::int32_t n = 20'000'000;
    // The fixed seed makes the long run repeatable.
    RandomGenerator generator(20240601);
    const CardTally t = SimulateGames(lCards, generator, n);
    EXPECT_EQ(categorySum(t) + t.iTwoAces, n);

    const auto within = [&](const char* name, std::int32_t got, std::int32_t pairs) {
        const double p = pairs / 2652.0;
        // This is the binomial spread. For blackjack, p = 32 / 2652 is about 0.01207, so n p is
        // about 241,327, sigma is about 488, and the allowed gap is about 2,441.
        const double sigma = std::sqrt(n * p * (1 - p));
        EXPECT_LT(std::abs(got - n * p), 5 * sigma) << name << ": " << got << " of " << n;
    };
    within("below 16", t.iBelow16, exact.iBelow16);
    within("exactly 16", t.iExactly16, exact.iExactly16);
    within("above 16", t.iAbove16, exact.iAbove16);
    within("exactly 21", t.iExactly21, exact.iExactly21);
    within("same number", t.iSameNumber, exact.iSameNumber);
    within("blackjack", t.iBlackJack, exact.iBlackJack);
    within("two aces", t.iTwoAces, exact.iTwoAces);
}

} // namespace
