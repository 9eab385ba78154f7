/*
 * Counts seconds on top of a base time given by the caller. startTime stores the base and launches
 * a detached thread that adds to a shared counter, resetTime moves the base without touching the
 * thread, and getTimeSec adds the two. stopTime retires the thread by raising the generation
 * instead of joining it, so stopping does not wait out its sleep.
 */
#include "System/Network/HbdNetTime.h"

#include "Utility/kputil/KpLog.h"

#include <chrono>
#include <thread>

namespace {

NetTime* g_instance = nullptr;
bool g_manualTicking = false;

} // namespace

NetTime* NetTime::getInstance()
{
    if (g_instance == nullptr)
        g_instance = new NetTime();
    return g_instance;
}

void NetTime::deleteInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

void NetTime::setManualTicking(bool manual)
{
    g_manualTicking = manual;
}

NetTime::NetTime() : m_Counter(std::make_shared<Counter>()) {}

NetTime::~NetTime()
{
    stopTime();
}

bool NetTime::Counter::tickIfCurrent(uint64_t ownGeneration)
{
    std::lock_guard lock(mutex);
    // Check and increment share one lock with the generation changes in startTime and stopTime, so
    // a retired thread cannot slip in a tick between them.
    if (!running.load() || generation != ownGeneration)
        return false;
    elapsed.fetch_add(1);
    return true;
}

void NetTime::countLoop(std::shared_ptr<Counter> counter, uint64_t generation)
{
    // Nothing here logs: the thread may outlive the log at the end of the process.
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (!counter->tickIfCurrent(generation))
            return;
    }
}

void NetTime::startTime(int32_t when)
{
    m_IsUsed = true;
    m_Base = when;
    m_Counter->elapsed.store(0);
    if (m_Counter->running.load() && m_HasThread)
        return; // the running thread goes on counting from the new base
    uint64_t generation = 0;
    {
        std::lock_guard lock(m_Counter->mutex);
        generation = ++m_Counter->generation;
        m_Counter->running.store(true);
        m_Counter->elapsed.store(0);
    }
    m_HasThread = true;
    KPLOG("m_NetTimeBase=%ld", static_cast<long>(when));
    if (!g_manualTicking)
        std::thread(countLoop, m_Counter, generation).detach();
}

void NetTime::stopTime()
{
    m_Base = 0;
    if (m_Counter->running.load() && m_HasThread) {
        std::lock_guard lock(m_Counter->mutex);
        m_Counter->running.store(false);
        ++m_Counter->generation; // the released thread ends after its current sleep
    }
    m_HasThread = false;
}

void NetTime::resetTime(int32_t when)
{
    m_Base = when;
    m_Counter->elapsed.store(0);
}

long long NetTime::getTimeSec() const
{
    // A base of 0 or less also counts as stopped. With base 1000 and 5 ticks the result is 1005.
    if (m_Counter->running.load() && m_Base > 0)
        return static_cast<long long>(m_Base) + m_Counter->elapsed.load();
    return -1;
}

void NetTime::tickForTest(int seconds)
{
    uint64_t generation = 0;
    {
        std::lock_guard lock(m_Counter->mutex);
        // Taking the current generation makes these ticks count like the thread's own; on a
        // stopped clock they add nothing.
        generation = m_Counter->generation;
    }
    for (int i = 0; i < seconds; ++i)
        m_Counter->tickIfCurrent(generation);
}
