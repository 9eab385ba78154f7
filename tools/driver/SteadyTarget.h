#pragma once

// What a finger aims at, frame by frame, until it has come to rest: a window that slides or pops
// in takes its button's touch once the same button has stood still for a while. The node is held
// by reference while it is watched, so a new button made where a closed window's button was freed
// is never taken for the old one (the count starts again for it whatever the allocator does).

#include "engine/Node.h"
#include "engine/Vector.h"

namespace driver {

class SteadyTarget {
public:
    static constexpr int kSteadyFrames = 30;

    // One frame's sight of the target (null: nothing to aim at); true once the same node has been
    // seen on more than kSteadyFrames frames in a row.
    bool standsStill(engine::Node* node)
    {
        m_Frames = node != nullptr && node == m_Candidate.get() ? m_Frames + 1 : 0;
        m_Candidate.reset(node);
        return node != nullptr && m_Frames >= kSteadyFrames;
    }
    // After a tap: the next target is watched from its first frame.
    void reset()
    {
        m_Candidate.reset(nullptr);
        m_Frames = 0;
    }

private:
    engine::RefPtr<engine::Node> m_Candidate;
    int m_Frames = 0;
};

} // namespace driver
