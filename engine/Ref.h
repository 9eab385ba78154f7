#pragma once

#include <cstdint>

namespace engine {

// Base of every engine object that is shared by reference count. A new object starts at one
// reference; release() at zero deletes it. autorelease() hands that first reference to the
// frame's pool, which releases it when the director's frame ends (or a test drains it).
// Counts are not atomic: engine objects belong to the main thread.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return m_ReferenceCount; }

    // Live engine objects in this process (leak checks in tests).
    static int64_t liveObjectCount();

protected:
    Ref();

private:
    unsigned m_ReferenceCount = 1;
};

// The create() pattern: construct, init, autorelease; null (and nothing leaked) when init fails.
// Usage in a class body: ENGINE_CREATE_FUNC(MyLayer)
template <class T, class... Args>
T* createAutoreleased(Args&&... args)
{
    T* object = new T();
    if (object->init(static_cast<Args&&>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace engine

#define ENGINE_CREATE_FUNC(Type)                                                                                       \
    static Type* create()                                                                                              \
    {                                                                                                                  \
        return ::engine::createAutoreleased<Type>();                                                                   \
    }
