#include "CardSimulation.h"

#include <algorithm>

namespace {

// A game is one of the 52 * 51 ordered pairs of distinct deck positions, all equally likely,
// so one uniform draw below 2652 deals both cards without a retry loop.
constexpr std::uint64_t kPairs = 52 * 51;

// Five draws below 2652 come from one 64-bit word: multiplying the word by 2652 five times
// over, each high half is a draw and the low half carries on. Together they are one draw
// below 2652^5 by Lemire's method, so a word whose last low half falls under
// 2^64 mod 2652^5 (about 1 word in 226) is rejected whole; what is kept is exactly uniform.
constexpr int kDrawsPerWord = 5;
constexpr std::uint64_t kWordRange = kPairs * kPairs * kPairs * kPairs * kPairs;
constexpr std::uint64_t kRejectBelow = (0 - kWordRange) % kWordRange;

// The outcome of a pair is looked up as seven 9-bit counters packed in one word; a block of
// games adds its words together and is unpacked before any field can overflow.
constexpr int kFieldBits = 9;
constexpr std::uint64_t kFieldMask = (1u << kFieldBits) - 1;
constexpr std::int64_t kGamesPerBlock = 510;
static_assert(kGamesPerBlock % kDrawsPerWord == 0 && kGamesPerBlock <= std::int64_t(kFieldMask));
static_assert(7 * kFieldBits <= 64);

using PairTable = std::array<std::uint64_t, kPairs>;

std::uint64_t pack(const CardTally& t)
{
    const std::int32_t fields[7] = {t.iBelow16,    t.iExactly16, t.iAbove16, t.iExactly21,
                                    t.iSameNumber, t.iBlackJack, t.iTwoAces};
    std::uint64_t word = 0;
    for (int f = 0; f < 7; ++f)
        word |= std::uint64_t(fields[f]) << (f * kFieldBits);
    return word;
}

void addPacked(CardTally& t, std::uint64_t word)
{
    std::int32_t* fields[7] = {&t.iBelow16,    &t.iExactly16, &t.iAbove16, &t.iExactly21,
                               &t.iSameNumber, &t.iBlackJack, &t.iTwoAces};
    for (int f = 0; f < 7; ++f)
        *fields[f] += std::int32_t((word >> (f * kFieldBits)) & kFieldMask);
}

PairTable buildPairTable(const CardDeck& lCards)
{
    PairTable table{};
    for (std::uint64_t pair = 0; pair < kPairs; ++pair) {
        const std::uint64_t iRandom1 = pair / 51;
        std::uint64_t iRandom2 = pair % 51;
        if (iRandom2 >= iRandom1)
            ++iRandom2;
        CardTally one;
        CountGame(one, lCards[iRandom1], lCards[iRandom2]);
        table[pair] = pack(one);
    }
    return table;
}

// One pair number from the carried low half; the low half of the product carries on.
inline std::uint32_t nextPair(std::uint64_t& carry)
{
    const __uint128_t product = __uint128_t(carry) * kPairs;
    carry = std::uint64_t(product);
    return std::uint32_t(product >> 64);
}

// Five uniform pair numbers from the generator, written out so that the compiler keeps them
// in registers at every optimisation level.
inline void drawPairs(RandomGenerator& generator, std::uint32_t (&pairs)[kDrawsPerWord])
{
    static_assert(kDrawsPerWord == 5);
    for (;;) {
        std::uint64_t carry = generator.next64();
        pairs[0] = nextPair(carry);
        pairs[1] = nextPair(carry);
        pairs[2] = nextPair(carry);
        pairs[3] = nextPair(carry);
        pairs[4] = nextPair(carry);
        if (carry >= kRejectBelow) [[likely]]
            return;
    }
}

} // namespace

CardDeck BuildDeck()
{
    CardDeck lCards{};
    for (std::int32_t i = 1; i <= 52; ++i) {
        const std::int32_t iCardValue = i % 13;
        lCards[i - 1] = iCardValue == 0 ? 13 : iCardValue;
    }
    return lCards;
}

std::int32_t CardValue(std::int32_t iCardNumber)
{
    if (iCardNumber == 1)
        return 11;
    return iCardNumber >= 11 ? 10 : iCardNumber;
}

void CountGame(CardTally& tally, std::int32_t iCard1, std::int32_t iCard2)
{
    const std::int32_t iTotalValue = CardValue(iCard1) + CardValue(iCard2);
    if (iTotalValue <= 15)
        ++tally.iBelow16;
    else if (iTotalValue == 16)
        ++tally.iExactly16;
    else if (iTotalValue <= 20)
        ++tally.iAbove16;
    else if (iTotalValue == 21)
        ++tally.iExactly21;
    else
        ++tally.iTwoAces;

    if (iCard1 == iCard2)
        ++tally.iSameNumber;
    if ((iCard1 == 1 && iCard2 == 11) || (iCard1 == 11 && iCard2 == 1))
        ++tally.iBlackJack;
}

CardTally SimulateGames(const CardDeck& lCards, RandomGenerator& generator,
                        std::int32_t iSimulations)
{
    CardTally tally;
    if (iSimulations <= 0)
        return tally;

    const PairTable table = buildPairTable(lCards);
    // A local copy keeps the generator's state in a register for the whole run.
    RandomGenerator local = generator;
    std::uint32_t pairs[kDrawsPerWord];
    for (std::int64_t left = iSimulations; left > 0; left -= kGamesPerBlock) {
        const std::int64_t games = std::min(left, kGamesPerBlock);
        std::uint64_t block = 0;
        for (std::int64_t word = 0; word < games / kDrawsPerWord; ++word) {
            drawPairs(local, pairs);
            block += table[pairs[0]] + table[pairs[1]] + table[pairs[2]] + table[pairs[3]]
                   + table[pairs[4]];
        }
        // The last games of a run take the first draws of one more word.
        if (const std::int64_t rest = games % kDrawsPerWord) {
            drawPairs(local, pairs);
            for (std::int64_t k = 0; k < rest; ++k)
                block += table[pairs[k]];
        }
        addPacked(tally, block);
    }
    generator = local;
    return tally;
}
