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

    void addFrameName(const std::string& frameName) { m_FrameNames.push_back(frameName); }
    const std::vector<std::string>& getFrameNames() const { return m_FrameNames; }
    void setDelayPerUnit(float delay) { m_DelayPerUnit = delay; }
    float getDelayPerUnit() const { return m_DelayPerUnit; }
    void setLoops(unsigned loops) { m_Loops = loops; }
    unsigned getLoops() const { return m_Loops; }
    // Whether the frame shown before the animation comes back at its end.
    void setRestoreOriginalFrame(bool restore) { m_RestoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return m_RestoreOriginalFrame; }
    float getDuration() const;

private:
    Animation() = default;

    std::vector<std::string> m_FrameNames;
    float m_DelayPerUnit = 0;
    unsigned m_Loops = 1;
    bool m_RestoreOriginalFrame = false;
};

} // namespace engine
