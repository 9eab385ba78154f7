/*
 * Counts the references of each object and the live objects of the process, deleting an object
 * when its last reference goes.
 */
#include "engine/Ref.h"

#include "engine/AutoreleasePool.h"

#include <atomic>
#include <cassert>

namespace engine {

namespace {
std::atomic<int64_t> g_liveObjects{0};
}

Ref::Ref()
{
    ++g_liveObjects;
}

Ref::~Ref()
{
    --g_liveObjects;
}

void Ref::retain()
{
    assert(m_ReferenceCount > 0);
    ++m_ReferenceCount;
}

void Ref::release()
{
    assert(m_ReferenceCount > 0);
    // The object may be gone after this, so no member may be read.
    if (--m_ReferenceCount == 0)
        delete this;
}

Ref* Ref::autorelease()
{
    AutoreleasePool::shared().addObject(this);
    return this;
}

int64_t Ref::liveObjectCount()
{
    return g_liveObjects.load();
}

} // namespace engine
