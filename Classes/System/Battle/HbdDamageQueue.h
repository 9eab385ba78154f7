#pragma once

// Queued hit-point changes of one figure and the cadence at which the figure takes them: one
// entry, then `interval` frames of rest (enemies 5, heroes 20); the first entry after a quiet
// spell is taken at once.

#include "System/Character/HbdCharacterTypes.h"

#include <deque>

class DamageQueue {
public:
    static constexpr int kEnemyInterval = 5;
    static constexpr int kHeroInterval = 20;

    void push(const SDamageData& data) { m_Queue.push_back(data); }
    void clear() { m_Queue.clear(); }
    bool empty() const { return m_Queue.empty(); }
    size_t size() const { return m_Queue.size(); }

    // An entry may be taken this frame.
    bool due() const { return !m_Queue.empty() && m_Tick <= 0; }
    // Takes the front entry and starts the rest.
    SDamageData take(int interval);
    // The end of the figure's damage step, once a frame.
    void countDown()
    {
        if (m_Tick >= 0)
            --m_Tick;
    }
    int tick() const { return m_Tick; }
    const std::deque<SDamageData>& entries() const { return m_Queue; }

private:
    std::deque<SDamageData> m_Queue;
    int m_Tick = 0;
};
