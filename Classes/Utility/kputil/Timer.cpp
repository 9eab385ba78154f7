#include "Utility/kputil/Timer.h"

#include "engine/Clock.h"

Timer::Timer()
{
    reset();
}

void Timer::reset()
{
    m_StartMillis = nowMillis();
}

int Timer::getMSec() const
{
    return static_cast<int>(nowMillis() - m_StartMillis);
}

uint32_t Timer::nowMillis()
{
    const int64_t micros = engine::Clock::shared().nowMicros();
    const uint64_t seconds = static_cast<uint64_t>(micros / 1000000);
    const uint64_t restMicros = static_cast<uint64_t>(micros % 1000000);
    // Seconds x 1000 + microseconds / 1000, cut to 32 bits (unsigned, so the wrap is defined).
    return static_cast<uint32_t>(seconds * 1000u + restMicros / 1000u);
}
