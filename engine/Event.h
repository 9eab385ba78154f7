#pragma once

#include "engine/Vector.h"

namespace engine {

class Node;
class Touch;

// The event handed to listeners alongside the touch or scroll.
class Event {
public:
    enum class Type { Touch, Mouse };
    enum class TouchPhase { Began, Moved, Ended, Cancelled };

    explicit Event(Type type) : m_type(type) {}

    Type getType() const { return m_type; }
    // The node of the listener being called.
    Node* getCurrentTarget() const { return m_currentTarget; }
    void setCurrentTarget(Node* node) { m_currentTarget = node; }
    // Stops delivery to the remaining listeners of this event.
    void stopPropagation() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }

    TouchPhase getTouchPhase() const { return m_phase; }
    void setTouchPhase(TouchPhase phase) { m_phase = phase; }

    // Mouse scroll amounts.
    float getScrollX() const { return m_scrollX; }
    float getScrollY() const { return m_scrollY; }
    void setScroll(float x, float y)
    {
        m_scrollX = x;
        m_scrollY = y;
    }

private:
    Type m_type;
    TouchPhase m_phase = TouchPhase::Began;
    Node* m_currentTarget = nullptr;
    bool m_stopped = false;
    float m_scrollX = 0;
    float m_scrollY = 0;
};

using EventTouch = Event;
using EventMouse = Event;

} // namespace engine
