#include "engine/Random.h"

#include <random>

namespace engine {

Random& Random::shared()
{
    static Random random;
    return random;
}

Random::Random()
{
    seedFromOs();
}

void Random::seed(uint64_t seed)
{
    m_state = 0;
    m_increment = (seed << 1u) | 1u;
    next32();
    m_state += seed;
    next32();
}

void Random::seedFromOs()
{
    std::random_device device;
    seed((static_cast<uint64_t>(device()) << 32) | device());
}

uint32_t Random::next32()
{
    const uint64_t old = m_state;
    m_state = old * 6364136223846793005ULL + m_increment;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

uint32_t Random::uniform(uint32_t bound)
{
    if (bound == 0) {
        return 0;
    }
    // Rejection keeps the draw unbiased, as arc4random_uniform does.
    const uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        const uint32_t value = next32();
        if (value >= threshold) {
            return value % bound;
        }
    }
}

double Random::nextUnit()
{
    return static_cast<double>(next32()) / 4294967296.0;
}

void Random::fill(uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<uint8_t>(next32() >> 24);
    }
}

} // namespace engine
