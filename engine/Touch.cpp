#include "engine/Touch.h"

namespace engine {

void Touch::setTouchInfo(int id, const Vec2& location, bool began)
{
    m_id = id;
    if (began) {
        m_startLocation = location;
        m_previousLocation = location;
    } else {
        m_previousLocation = m_location;
    }
    m_location = location;
}

} // namespace engine
