/*
 * Answers the time from the system clock or, when a flag says so, from an atomic count of
 * microseconds that advance moves.
 */
#include "engine/Clock.h"

#include <chrono>
#include <cmath>

namespace engine {

Clock& Clock::shared()
{
    static Clock clock;
    return clock;
}

void Clock::useSystem()
{
    m_Virtual.store(false);
}

void Clock::useVirtual(int64_t startMicros)
{
    // Stored before the flag, so a reader that sees virtual time also sees this start value.
    m_VirtualMicros.store(startMicros);
    m_Virtual.store(true);
}

void Clock::advance(double seconds)
{
    if (m_Virtual.load())
        m_VirtualMicros.fetch_add(static_cast<int64_t>(std::llround(seconds * 1e6)));
}

int64_t Clock::nowMicros() const
{
    if (m_Virtual.load())
        return m_VirtualMicros.load();
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace engine
