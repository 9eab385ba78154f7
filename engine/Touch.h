#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

// One finger. Locations are in design space (bottom-left origin, y up).
class Touch : public Ref {
public:
    Touch() = default;

    int getId() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    Vec2 getPreviousLocation() const { return m_previousLocation; }
    Vec2 getStartLocation() const { return m_startLocation; }
    // Movement since the previous event of this touch.
    Vec2 getDelta() const { return m_location - m_previousLocation; }

    // Set by the dispatcher: a began event sets all three locations to the point.
    void setTouchInfo(int id, const Vec2& location, bool began);

private:
    int m_id = 0;
    Vec2 m_location;
    Vec2 m_previousLocation;
    Vec2 m_startLocation;
};

} // namespace engine
