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

    explicit Event(Type type) : m_Type(type) {}

    Type getType() const { return m_Type; }
    // The node of the listener being called.
    Node* getCurrentTarget() const { return m_CurrentTarget; }
    void setCurrentTarget(Node* node) { m_CurrentTarget = node; }
    // Stops delivery to the remaining listeners of this event.
    void stopPropagation() { m_Stopped = true; }
    bool isStopped() const { return m_Stopped; }

    TouchPhase getTouchPhase() const { return m_Phase; }
    void setTouchPhase(TouchPhase phase) { m_Phase = phase; }

    // Mouse scroll amounts.
    float getScrollX() const { return m_ScrollX; }
    float getScrollY() const { return m_ScrollY; }
    void setScroll(float x, float y)
    {
        m_ScrollX = x;
        m_ScrollY = y;
    }

private:
    Type m_Type;
    TouchPhase m_Phase = TouchPhase::Began;
    Node* m_CurrentTarget = nullptr;
    bool m_Stopped = false;
    float m_ScrollX = 0;
    float m_ScrollY = 0;
};

using EventTouch = Event;
using EventMouse = Event;

} // namespace engine
