/*
 * Runs the two PCG32 streams and fetches random bytes from the OS. Each stream is built on first
 * use and seeded from the OS by its constructor; seedStreams then restarts both from one seed.
 * uniform, nextUnit and fill draw through next32, so an added draw shifts the ones that follow it
 * in that stream.
 */
#include "engine/Random.h"

#include <random>
#include <sys/random.h>

namespace engine {
namespace {

// The two sequences must differ, or equal seeds would give both streams the same numbers.
constexpr uint64_t kGameplaySequence = 0x9e3779b97f4a7c15ULL;
constexpr uint64_t kCosmeticSequence = 0xd1b54a32d192ed03ULL;

uint64_t osSeed()
{
    uint64_t seed = 0;
    Random::osBytes(reinterpret_cast<uint8_t*>(&seed), sizeof seed);
    return seed;
}

} // namespace

Random& Random::gameplay()
{
    static Random stream(kGameplaySequence);
    return stream;
}

Random& Random::cosmetic()
{
    static Random stream(kCosmeticSequence);
    return stream;
}

void Random::seedStreams(uint64_t seed)
{
    gameplay().seed(seed);
    cosmetic().seed(seed);
}

void Random::seedStreamsFromOs()
{
    seedStreams(osSeed());
}

void Random::osBytes(uint8_t* bytes, size_t count)
{
    size_t done = 0;
    while (done < count) {
        // getrandom may return fewer bytes than asked for, hence the loop.
        const ssize_t got = ::getrandom(bytes + done, count - done, 0);
        if (got <= 0)
            break; // interrupted or unavailable: the library's device finishes the job
        done += static_cast<size_t>(got);
    }
    if (done < count) {
        std::random_device device;
        for (; done < count; ++done)
            bytes[done] = static_cast<uint8_t>(device());
    }
}

Random::Random(uint64_t sequence) : m_Sequence(sequence)
{
    seed(osSeed());
}

// The reference seeding of PCG32: the seed sets the state, the stream's sequence the increment.
void Random::seed(uint64_t seed)
{
    m_State = 0;
    // The increment must be odd for the generator to reach its full period of 2^64.
    m_Increment = (m_Sequence << 1u) | 1u;
    next32();
    m_State += seed;
    next32();
}

uint32_t Random::next32()
{
    const uint64_t old = m_State;
    m_State = old * 6364136223846793005ULL + m_Increment;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the shift defined when rot is 0: 32 becomes 0 instead of a shift by the full
    // width.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

uint32_t Random::uniform(uint32_t bound)
{
    if (bound == 0)
        return 0;
    // Rejection keeps the draw unbiased, as arc4random_uniform does.
    const uint32_t threshold = (0u - bound) % bound;
    // threshold equals 2^32 mod bound. For bound 10 it is 6: values 0 to 5 are redrawn, leaving
    // 4294967290 values, a multiple of 10.
    for (;;) {
        const uint32_t value = next32();
        if (value >= threshold)
            return value % bound;
    }
}

double Random::nextUnit()
{
    return static_cast<double>(next32()) / 4294967296.0;
}

void Random::fill(uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(next32() >> 24);
}

} // namespace engine
