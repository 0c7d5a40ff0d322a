/*
 * Holds the program's single generator, which starts from seed zero until Randomize seeds it from
 * the clock.
 */
#include "Random.h"

#include <chrono>

RandomGenerator& randomGenerator()
{
    static RandomGenerator generator;
    return generator;
}

void Randomize()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    static std::uint64_t calls = 0;
    // Two seedings in the same clock tick still differ.
    randomGenerator().seed(std::uint64_t(ticks) ^ (++calls * 0x9e3779b97f4a7c15ULL));
}

std::int32_t Random(std::int32_t bound)
{
    return randomGenerator().below(bound);
}
