#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

// The server clock: the server time of the last synchronisation plus the seconds counted since
// on a thread of its own. Every time-based rule reads it through getTimeSec().
class NetTime {
public:
    static NetTime* getInstance();
    static void deleteInstance();

    // Tests count seconds by hand instead of on the detached thread.
    static void setManualTicking(bool manual);
    void tickForTest(int seconds);

    void startTime(int32_t when);
    void stopTime();
    void resetTime(int32_t when);
    long long getTimeSec() const;
    virtual bool getIsUsed() const { return m_IsUsed; }

    virtual ~NetTime();

private:
    // Shared with the counting thread, which keeps it alive until it ends, so deleting the clock
    // never leaves a thread touching freed memory. Each start gets a new generation: a thread of
    // an older generation adds nothing, so a stop and a start within one second never count twice.
    struct Counter {
        std::mutex mutex;
        std::atomic<int32_t> elapsed{0};
        std::atomic<bool> running{false};
        uint64_t generation = 0;
        bool tickIfCurrent(uint64_t ownGeneration);
    };

    NetTime();
    static void countLoop(std::shared_ptr<Counter> counter, uint64_t generation);

    bool m_IsUsed = false;
    std::shared_ptr<Counter> m_Counter;
    bool m_HasThread = false;
    int32_t m_Base = 0;
};
