#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

// One finger. Locations are in design space (bottom-left origin, y up).
class Touch : public Ref {
public:
    Touch() = default;

    int getId() const { return m_Id; }
    Vec2 getLocation() const { return m_Location; }
    Vec2 getPreviousLocation() const { return m_PreviousLocation; }
    Vec2 getStartLocation() const { return m_StartLocation; }
    // Movement since the previous event of this touch.
    Vec2 getDelta() const { return m_Location - m_PreviousLocation; }

    // Set by the dispatcher: a began event sets all three locations to the point.
    void setTouchInfo(int id, const Vec2& location, bool began);

private:
    int m_Id = 0;
    Vec2 m_Location;
    Vec2 m_PreviousLocation;
    Vec2 m_StartLocation;
};

} // namespace engine
