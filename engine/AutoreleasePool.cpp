#include "engine/AutoreleasePool.h"

#include "engine/Ref.h"

#include <algorithm>

namespace engine {

AutoreleasePool& AutoreleasePool::shared()
{
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object)
{
    m_Objects.push_back(object);
}

void AutoreleasePool::drain()
{
    // Releasing may destroy objects whose destructors autorelease more objects: keep going
    // until the pool stays empty.
    while (!m_Objects.empty()) {
        m_Draining.swap(m_Objects);
        for (Ref* object : m_Draining)
            object->release();
        m_Draining.clear();
    }
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(m_Objects.begin(), m_Objects.end(), object) != m_Objects.end();
}

} // namespace engine
