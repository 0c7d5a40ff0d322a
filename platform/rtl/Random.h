#pragma once

#include <cstdint>

// The platform's pseudo-random generator: wyrand, a small 64-bit generator that passes the
// usual statistical batteries and costs a multiply per number. Bounded draws use Lemire's
// multiply-and-reject method, so every value from 0 to n - 1 is equally likely.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 0) : m_state(seed) {}

    void seed(std::uint64_t seed) { m_state = seed; }
    std::uint64_t state() const { return m_state; }

    std::uint64_t next64()
    {
        m_state += 0xa0761d6478bd642fULL;
        const __uint128_t product = __uint128_t(m_state) * (m_state ^ 0xe7037ed1a0b428dbULL);
        return std::uint64_t(product >> 64) ^ std::uint64_t(product);
    }

    std::uint32_t next32() { return std::uint32_t(next64() >> 32); }

    // A uniform integer from 0 to bound - 1; 0 when bound is not positive.
    std::int32_t below(std::int32_t bound)
    {
        if (bound <= 0)
            return 0;
        const std::uint32_t range = std::uint32_t(bound);
        std::uint64_t product = std::uint64_t(next32()) * range;
        auto low = std::uint32_t(product);
        if (low < range) {
            const std::uint32_t threshold = (0u - range) % range;
            while (low < threshold) {
                product = std::uint64_t(next32()) * range;
                low = std::uint32_t(product);
            }
        }
        return std::int32_t(product >> 32);
    }

private:
    std::uint64_t m_state;
};

// The one generator of the program.
RandomGenerator& randomGenerator();

// Seeds the generator from the clock.
void Randomize();

// A uniform integer from 0 to bound - 1.
std::int32_t Random(std::int32_t bound);
