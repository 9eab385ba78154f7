#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// The one pool of the main thread. The director drains it at the end of every frame.
class AutoreleasePool {
public:
    static AutoreleasePool& shared();

    void addObject(Ref* object);
    // Releases every object added before the drain began; objects added by a destructor
    // during the drain are released in the same drain.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return m_Objects.size(); }

private:
    std::vector<Ref*> m_Objects;
    std::vector<Ref*> m_Draining;
};

} // namespace engine
