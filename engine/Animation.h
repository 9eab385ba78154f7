#pragma once

#include "engine/Ref.h"

#include <string>
#include <vector>

namespace engine {

// A frame animation: frame names shown one after another, each for `delayPerUnit` seconds,
// repeated `loops` times. The names are handed to Node::setDisplayFrameName, which sprites
// override to change their sprite frame.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* create(const std::vector<std::string>& frameNames, float delayPerUnit, unsigned loops = 1);

    void addFrameName(const std::string& frameName) { m_frameNames.push_back(frameName); }
    const std::vector<std::string>& getFrameNames() const { return m_frameNames; }
    void setDelayPerUnit(float delay) { m_delayPerUnit = delay; }
    float getDelayPerUnit() const { return m_delayPerUnit; }
    void setLoops(unsigned loops) { m_loops = loops; }
    unsigned getLoops() const { return m_loops; }
    // Whether the frame shown before the animation comes back at its end.
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    float getDuration() const;

private:
    Animation() = default;

    std::vector<std::string> m_frameNames;
    float m_delayPerUnit = 0;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

} // namespace engine
