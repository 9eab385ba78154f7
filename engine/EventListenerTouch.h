#pragma once

#include "engine/EventListener.h"
#include "engine/Geometry.h"

#include <functional>

namespace engine {

class Event;
class Touch;

// One-by-one touch listener. onTouchBegan claims the touch by returning true; a claimed touch
// then gets moved / ended / cancelled. A swallowing listener that claims hides the touch from
// every listener after it. Without onTouchBegan the listener claims nothing.
class EventListenerTouchOneByOne : public EventListener {
public:
    using BeganHandler = std::function<bool(Touch*, Event*)>;
    using Handler = std::function<void(Touch*, Event*)>;

    static EventListenerTouchOneByOne* create();

    BeganHandler onTouchBegan;
    Handler onTouchMoved;
    Handler onTouchEnded;
    Handler onTouchCancelled;
    // Optional: whether the listener would claim a touch beginning at a world point, answered
    // without side effects. The input hooks ask it to find what covers a node; a swallowing
    // listener without one counts as claiming everywhere (a modal layer's guard).
    std::function<bool(const Vec2&)> claimProbe;

    void setSwallowTouches(bool swallow) { m_Swallow = swallow; }
    bool isSwallowTouches() const { return m_Swallow; }

protected:
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}

private:
    bool m_Swallow = false;
};

} // namespace engine
