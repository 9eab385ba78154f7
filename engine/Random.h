#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// The one seedable random source (PCG32). Production seeds it from the OS on first use;
// a fixed seed replays every draw, so a battle can be replayed.
class Random {
public:
    static Random& shared();

    void seed(uint64_t seed);
    void seedFromOs();

    uint32_t next32();                // uniform over all 32-bit values
    uint32_t uniform(uint32_t bound); // uniform in [0, bound), 0 when bound is 0
    double nextUnit();                // uniform in [0, 1)
    void fill(uint8_t* bytes, size_t count);

private:
    Random();
    uint64_t m_state = 0;
    uint64_t m_increment = 0;
};

} // namespace engine
