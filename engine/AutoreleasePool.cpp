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
    m_objects.push_back(object);
}

void AutoreleasePool::drain()
{
    // Releasing may destroy objects whose destructors autorelease more objects: keep going
    // until the pool stays empty.
    while (!m_objects.empty()) {
        m_draining.swap(m_objects);
        for (Ref* object : m_draining) {
            object->release();
        }
        m_draining.clear();
    }
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

} // namespace engine
