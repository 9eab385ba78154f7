#pragma once

#include "engine/Event.h"
#include "engine/EventListener.h"
#include "engine/Geometry.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class EventListener;
class EventListenerMouse;
class EventListenerTouchOneByOne;
class Node;
class Touch;

// Delivers touches (and mouse scrolls) to listeners registered for nodes.
//
// Order: reverse draw order. Nodes with a higher global z come first; among equal global z the
// node drawn later in the visit (children below local z 0, then the node, then the others, by
// local z and arrival) comes first; listeners of one node in the order they were added.
// Only listeners whose node is running inside the running scene get events (invisible nodes
// still do: modal layers rely on it). Listeners may be added or removed during dispatch: a
// removed one gets nothing more, an added one takes part from the next event.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    // The dispatcher retains the listener. A listener can be registered once.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    // Not recursive: only the node's own listeners.
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    std::vector<EventListener*> getListenersForTarget(const Node* node) const;
    size_t getListenerCount() const;

    void setEnabled(bool enabled) { m_Enabled = enabled; }
    bool isEnabled() const { return m_Enabled; }

    // Delivery, normally from the director's phase 1.
    void dispatchTouch(Event::TouchPhase phase, int id, const Vec2& location);
    void dispatchMouseScroll(float scrollX, float scrollY);

    // Test reads: the listener that claimed a touch id most recently (null if none), and
    // whether a swallowing claim hid the last began from lower listeners.
    EventListenerTouchOneByOne* getLastClaimant() const { return m_LastClaimant; }
    bool getLastBeganSwallowed() const { return m_LastSwallowed; }
    bool isTouchActive(int id) const { return m_Touches.count(id) != 0; }
    // The nodes of the listeners that claimed the last began, in dispatch order. Only for
    // comparison with live nodes: an entry may have been destroyed since.
    const std::vector<const Node*>& getLastBeganClaimantNodes() const { return m_LastClaimantNodes; }

    // The first swallowing touch listener that a touch beginning at the point would meet before
    // `target` (ahead of it in dispatch order, not on the target itself, its ancestors or its
    // descendants) and that would claim it: its claim probe says so, or it has none. Null when
    // nothing covers the point.
    EventListenerTouchOneByOne* findCoveringListener(const Node* target, const Vec2& worldPoint);

    void reset(); // drops listeners and touches in flight

private:
    struct ActiveTouch;
    void sortedListeners(EventListener::Kind kind, std::vector<EventListener*>& out, const Node* extra = nullptr,
                         std::unordered_map<const Node*, size_t>* drawOrderOut = nullptr);
    bool isEligible(const EventListener* listener) const;
    void purgeRemoved();

    std::vector<EventListener*> m_Listeners; // retained, in order of adding
    std::unordered_map<int, ActiveTouch*> m_Touches;
    uint64_t m_NextOrder = 1;
    int m_DispatchDepth = 0;
    bool m_Enabled = true;
    EventListenerTouchOneByOne* m_LastClaimant = nullptr;
    bool m_LastSwallowed = false;
    std::vector<const Node*> m_LastClaimantNodes;
};

} // namespace engine
