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

    Kind getKind() const { return m_kind; }
    Node* getAssociatedNode() const { return m_node; }
    bool isRegistered() const { return m_registered; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    uint64_t getOrderOfAdding() const { return m_orderOfAdding; }

protected:
    explicit EventListener(Kind kind) : m_kind(kind) {}

private:
    friend class EventDispatcher;

    Kind m_kind;
    Node* m_node = nullptr; // not retained: the node's cleanup removes its listeners
    bool m_registered = false;
    bool m_enabled = true;
    uint64_t m_orderOfAdding = 0;
};

} // namespace engine
