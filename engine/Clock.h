#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

// The one source of wall time. In production it reads the system clock; tests switch it to
// virtual time, which only the director's frame tick (or a test) moves forward.
class Clock {
public:
    static Clock& shared();

    void useSystem();
    void useVirtual(int64_t startMicros);
    bool isVirtual() const { return m_Virtual.load(); }
    void advance(double seconds); // no effect on the system clock

    int64_t nowMicros() const; // since the epoch
    double nowSeconds() const { return static_cast<double>(nowMicros()) / 1e6; }
    int64_t nowEpochSeconds() const { return nowMicros() / 1000000; }

private:
    std::atomic<bool> m_Virtual{false};
    std::atomic<int64_t> m_VirtualMicros{0};
};

} // namespace engine
