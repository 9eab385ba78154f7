#pragma once

// A millisecond stopwatch on the engine clock (virtual time in tests). The count is kept in
// wrapping 32-bit arithmetic and is right for up to 2^31 ms (about 24 days).

#include <cstdint>

class Timer {
public:
    Timer();
    ~Timer() = default;

    void reset();
    int getMSec() const;
    // Also milliseconds, not seconds: callers have always read it that way.
    int getSec() const { return getMSec(); }

private:
    static uint32_t nowMillis();
    uint32_t m_StartMillis = 0;
};
