#pragma once

#include "engine/Ref.h"

#include <cstdint>

namespace engine {

class Node;

// Base of the listeners the dispatcher holds. A listener is registered with scene-graph
// priority for one node (its order follows the node's place in the tree).
class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, Mouse };

    Kind getKind() const { return m_Kind; }
    Node* getAssociatedNode() const { return m_Node; }
    bool isRegistered() const { return m_Registered; }
    void setEnabled(bool enabled) { m_Enabled = enabled; }
    bool isEnabled() const { return m_Enabled; }
    uint64_t getOrderOfAdding() const { return m_OrderOfAdding; }

protected:
    explicit EventListener(Kind kind) : m_Kind(kind) {}

private:
    friend class EventDispatcher;

    Kind m_Kind;
    Node* m_Node = nullptr; // not retained: the node's cleanup removes its listeners
    bool m_Registered = false;
    bool m_Enabled = true;
    uint64_t m_OrderOfAdding = 0;
};

} // namespace engine
