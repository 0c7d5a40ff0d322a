#pragma once

#include "Random.h"

#include <array>
#include <cstdint>

// The deck of one run: position k (0 to 51) holds card number (k + 1) mod 13, where 0
// becomes 13, so the numbers 1 (ace) to 13 (king) appear four times each. There are no suits.
using CardDeck = std::array<std::int32_t, 52>;
CardDeck BuildDeck();

// Blackjack points of a card number: an ace always counts 11, jack, queen and king 10.
std::int32_t CardValue(std::int32_t iCardNumber);

// The counters of one run. iTwoAces counts the deals whose total of 22 falls in none of
// the four total categories; the window does not show it.
struct CardTally {
    std::int32_t iBelow16 = 0;
    std::int32_t iExactly16 = 0;
    std::int32_t iAbove16 = 0;
    std::int32_t iExactly21 = 0;
    std::int32_t iSameNumber = 0;
    std::int32_t iBlackJack = 0;
    std::int32_t iTwoAces = 0;

    bool operator==(const CardTally&) const = default;
};

// Counts one game of two card numbers: at most one total category, and independently the
// equal-number and the ace-and-jack counters.
void CountGame(CardTally& tally, std::int32_t iCard1, std::int32_t iCard2);

// Deals iSimulations games from the deck, each game two distinct deck positions drawn
// uniformly from the generator, and counts them. Nothing is dealt when iSimulations is 0 or
// less. The generator's state moves on as it would after the draws.
CardTally SimulateGames(const CardDeck& lCards, RandomGenerator& generator,
                        std::int32_t iSimulations);
