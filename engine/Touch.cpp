/*
 * Shifts a touch's current point to its previous one before storing the new point.
 */
#include "engine/Touch.h"

namespace engine {

void Touch::setTouchInfo(int id, const Vec2& location, bool began)
{
    m_Id = id;
    if (began) {
        m_StartLocation = location;
        m_PreviousLocation = location;
    } else {
        m_PreviousLocation = m_Location;
    }
    m_Location = location;
}

} // namespace engine
