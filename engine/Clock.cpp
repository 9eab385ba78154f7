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
    m_virtual.store(false);
}

void Clock::useVirtual(int64_t startMicros)
{
    m_virtualMicros.store(startMicros);
    m_virtual.store(true);
}

void Clock::advance(double seconds)
{
    if (m_virtual.load()) {
        m_virtualMicros.fetch_add(static_cast<int64_t>(std::llround(seconds * 1e6)));
    }
}

int64_t Clock::nowMicros() const
{
    if (m_virtual.load()) {
        return m_virtualMicros.load();
    }
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace engine
