// Games per second of the two-card run: the program's core against a straightforward
// version with a vector deck, std::mt19937, one distribution call per draw and if/else chains.
#include "CardSimulation.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Deals two distinct positions from a 52-card deck of ranks 1 to 13, four of each (i % 13 is 0 for
// 13, 26, 39 and 52, which become 13), and tallies each game by its total and its pair.
CardTally straightforwardRun(std::mt19937& engine, std::int32_t iSimulations)
{
    std::vector<int> lCards;
    for (int i = 1; i <= 52; ++i)
        lCards.push_back(i % 13 == 0 ? 13 : i % 13);
    std::uniform_int_distribution<int> position(0, 51);
    CardTally t;
    for (std::int32_t j = 1; j <= iSimulations; ++j) {
        const int iRandom1 = position(engine);
        int iRandom2 = position(engine);
        // Redraws until the second position differs, so no card is dealt twice in one game.
        while (iRandom2 == iRandom1)
            iRandom2 = position(engine);
        int aSelectedCard[2] = {lCards[iRandom1], lCards[iRandom2]};
        int aCardValue[2];
        for (int k = 0; k < 2; ++k) {
            // An ace counts 11 and ranks 11 to 13 count 10, so two aces total 22, which lands in
            // none of the four total counts.
            if (aSelectedCard[k] == 1)
                aCardValue[k] = 11;
            else if (aSelectedCard[k] >= 11)
                aCardValue[k] = 10;
            else
                aCardValue[k] = aSelectedCard[k];
        }
        const int iTotalValue = aCardValue[0] + aCardValue[1];
        if (iTotalValue < 16)
            ++t.iBelow16;
        else if (iTotalValue == 16)
            ++t.iExactly16;
        else if (iTotalValue <= 20)
            ++t.iAbove16;
        else if (iTotalValue == 21)
            ++t.iExactly21;
        if (aSelectedCard[0] == aSelectedCard[1])
            ++t.iSameNumber;
        // Only an ace with rank 11 counts here; an ace with rank 12 or 13 also totals 21 but is
        // not counted.
        if ((aSelectedCard[0] == 1 && aSelectedCard[1] == 11)
            || (aSelectedCard[0] == 11 && aSelectedCard[1] == 1))
            ++t.iBlackJack;
    }
    return t;
}

void BM_Core(benchmark::State& state)
{
    const CardDeck lCards = BuildDeck();
    // Both benchmarks seed with 12345, and each generator carries on between iterations rather
    // than restarting.
    RandomGenerator generator(12345);
    const auto games = std::int32_t(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(SimulateGames(lCards, generator, games));
    // Items are games, so the reported rate is games per second.
    state.SetItemsProcessed(state.iterations() * games);
    state.SetLabel("games");
}

void BM_Straightforward(benchmark::State& state)
{
    std::mt19937 engine(12345);
    const auto games = std::int32_t(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(straightforwardRun(engine, games));
    state.SetItemsProcessed(state.iterations() * games);
    state.SetLabel("games");
}

} // namespace

BENCHMARK(BM_Core)->Arg(1'000'000)->Arg(100'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Straightforward)->Arg(1'000'000)->Arg(100'000'000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
