#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// A seedable random stream (PCG32). The game draws from two streams fed from one seed: the
// gameplay stream behind Math and every draw a battle rule makes, and the cosmetic stream for
// what no rule reads (sound variants, hit-number drift), so adding a sound never changes a
// battle. Production seeds both from the OS on first use; a fixed seed and the virtual clock
// replay a battle exactly. Secrets (device ids, cipher IVs) come from the OS and from no stream.
class Random {
public:
    static Random& gameplay();
    static Random& cosmetic();
    // Both streams from the one seed, each on a sequence of its own.
    static void seedStreams(uint64_t seed);
    static void seedStreamsFromOs();
    // Bytes from the operating system's secure source; no stream is drawn from.
    static void osBytes(uint8_t* bytes, size_t count);

    uint32_t next32();                // uniform over all 32-bit values
    uint32_t uniform(uint32_t bound); // uniform in [0, bound), 0 when bound is 0
    double nextUnit();                // uniform in [0, 1)
    void fill(uint8_t* bytes, size_t count);

private:
    explicit Random(uint64_t sequence);
    void seed(uint64_t seed);

    uint64_t m_Sequence;
    uint64_t m_State = 0;
    uint64_t m_Increment = 0;
};

// The 48-bit linear congruential generator of the C library's rand48 family (the same numbers
// as srand48 and lrand48), as an object of its own: the shake motions reseed one with 100 each
// time, so their jitter is the same on every shake and no other stream is touched.
class Rand48 {
public:
    explicit Rand48(uint32_t seed) { reseed(seed); }
    void reseed(uint32_t seed) { m_State = (static_cast<uint64_t>(seed) << 16) | 0x330Eu; }
    // The next value, 0 to 2^31 - 1 (what lrand48 gives).
    int32_t next()
    {
        m_State = (m_State * 0x5DEECE66DULL + 0xBu) & ((1ULL << 48) - 1);
        return static_cast<int32_t>(m_State >> 17);
    }

private:
    uint64_t m_State = 0;
};

} // namespace engine
