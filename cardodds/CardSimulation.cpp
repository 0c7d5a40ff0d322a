#include "CardSimulation.h"

#include <algorithm>

namespace {

// A game is one of the 52 * 51 ordered pairs of distinct deck positions, all equally likely,
// so one uniform draw below 2652 deals both cards without a retry loop.
constexpr std::uint64_t kPairs = 52 * 51;

// Four draws below 2652 come from one 64-bit word, two from each 32-bit half: multiplying
// the half by 2652 twice over, each high part is a draw and the low 32 bits carry on.
// Together the two are one draw below 2652^2 by Lemire's method, exactly uniform once a
// half whose last low part falls under 2^32 mod 2652^2 is rejected. A word is kept only
// when both halves are (about 1 word in 450 is not), so the four draws are uniform and
// independent. Multiplying 32 by 12 bits keeps every product within 64 bits.
constexpr int kDrawsPerWord = 4;
constexpr std::uint32_t kHalfRange = std::uint32_t(kPairs * kPairs);
constexpr std::uint32_t kRejectBelow = (0u - kHalfRange) % kHalfRange;

// The outcome of a pair is looked up as seven 9-bit counters packed in one word; a block of
// games adds its words together and is unpacked before any field can overflow.
constexpr int kFieldBits = 9;
constexpr std::uint64_t kFieldMask = (1u << kFieldBits) - 1;
constexpr std::int64_t kGamesPerBlock = 508;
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

// Four uniform pair numbers from the generator, written out so that the compiler keeps them
// in registers at every optimisation level.
inline void drawPairs(RandomGenerator& generator, std::uint32_t (&pairs)[kDrawsPerWord])
{
    static_assert(kDrawsPerWord == 4);
    constexpr std::uint64_t low32 = 0xffffffffu;
    for (;;) {
        const std::uint64_t word = generator.next64();
        std::uint64_t high = (word >> 32) * kPairs;
        pairs[0] = std::uint32_t(high >> 32);
        high = (high & low32) * kPairs;
        pairs[1] = std::uint32_t(high >> 32);
        std::uint64_t low = (word & low32) * kPairs;
        pairs[2] = std::uint32_t(low >> 32);
        low = (low & low32) * kPairs;
        pairs[3] = std::uint32_t(low >> 32);
        if ((std::uint32_t(high) >= kRejectBelow) & (std::uint32_t(low) >= kRejectBelow)) [[likely]]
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
            block += table[pairs[0]] + table[pairs[1]] + table[pairs[2]] + table[pairs[3]];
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
