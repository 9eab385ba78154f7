/*
 * Routes touches and mouse scrolls to listeners tied to scene nodes, topmost node first. A touch
 * began is offered down the sorted list, and the listeners that claim it are remembered under the
 * touch id; later phases go straight to those claimants. Handlers may add or remove listeners
 * while being called, so removal only unmarks a listener, and the list is purged and references
 * released once the outermost dispatch ends. The last-claimant fields describe the most recent
 * began.
 */
#include "engine/EventDispatcher.h"

#include "engine/Director.h"
#include "engine/EventListenerMouse.h"
#include "engine/EventListenerTouch.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

#include <algorithm>

namespace engine {

// One touch from began to ended or cancelled. m_Touches owns it through a raw pointer, so whatever
// erases the entry also has to delete the record.
struct EventDispatcher::ActiveTouch {
    RefPtr<Touch> touch;
    std::vector<RefPtr<EventListener>> claimants; // in order of claiming (= dispatch order)
};

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher()
{
    reset();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    // An already registered listener is ignored, so it appears in the list once and holds one
    // reference from the dispatcher.
    if (!listener || !node || listener->m_Registered)
        return;
    listener->retain();
    listener->m_Registered = true;
    listener->m_Node = node;
    // Breaks ties between listeners on the same node: the one added earlier is called earlier.
    listener->m_OrderOfAdding = m_NextOrder++;
    m_Listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener || !listener->m_Registered)
        return;
    listener->m_Registered = false;
    listener->m_Node = nullptr;
    // Cleared so that it does not name a listener that is about to be released.
    if (m_LastClaimant == listener)
        m_LastClaimant = nullptr;
    // During a dispatch the entry stays in the list, merely unregistered; the dispatch purges it
    // when the depth returns to 0.
    if (m_DispatchDepth == 0)
        purgeRemoved();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive)
{
    if (!node)
        return;
    bool any = false;
    for (EventListener* listener : m_Listeners) {
        if (listener->m_Registered && listener->m_Node == node) {
            listener->m_Registered = false;
            listener->m_Node = nullptr;
            if (m_LastClaimant == listener)
                m_LastClaimant = nullptr;
            any = true;
        }
    }
    // Recursion waits until the loop above is done, because a nested call may purge m_Listeners
    // and invalidate its iterators.
    if (recursive)
        for (Node* child : node->getChildren())
            removeEventListenersForTarget(child, true);
    if (any && m_DispatchDepth == 0)
        purgeRemoved();
}

void EventDispatcher::removeAllEventListeners()
{
    for (EventListener* listener : m_Listeners) {
        listener->m_Registered = false;
        listener->m_Node = nullptr;
    }
    m_LastClaimant = nullptr;
    if (m_DispatchDepth == 0)
        purgeRemoved();
}

void EventDispatcher::purgeRemoved()
{
    std::vector<EventListener*> removed;
    // The stable partition keeps the remaining listeners in their order of adding.
    auto keep = std::stable_partition(m_Listeners.begin(), m_Listeners.end(),
                                      [](const EventListener* l) { return l->m_Registered; });
    removed.assign(keep, m_Listeners.end());
    m_Listeners.erase(keep, m_Listeners.end());
    // Released only after the list has been shortened, so a destructor that calls back into the
    // dispatcher finds no dead entries in it.
    for (EventListener* listener : removed)
        listener->release();
}

std::vector<EventListener*> EventDispatcher::getListenersForTarget(const Node* node) const
{
    std::vector<EventListener*> result;
    for (EventListener* listener : m_Listeners)
        if (listener->m_Registered && listener->m_Node == node)
            result.push_back(listener);
    return result;
}

size_t EventDispatcher::getListenerCount() const
{
    // Counts registered entries rather than the list's size, which during a dispatch can include
    // removed listeners waiting for the purge.
    return static_cast<size_t>(std::count_if(
        m_Listeners.begin(), m_Listeners.end(), [](const EventListener* l) { return l->m_Registered; }));
}

bool EventDispatcher::isEligible(const EventListener* listener) const
{
    if (!listener->m_Registered || !listener->m_Enabled || !listener->m_Node)
        return false;
    const Node* node = listener->m_Node;
    // Nodes that are not running, or that belong to a scene other than the running one, receive
    // nothing even though their listeners stay registered.
    return node->isRunning() && node->getScene() == Director::getInstance()->getRunningScene();
}

namespace {
// Draw order of the nodes that have listeners: children below z 0, then the node, then the rest.
void assignDrawOrder(const Node* node, std::unordered_map<const Node*, size_t>& order, size_t& counter)
{
    const auto& children = node->getChildren();
    size_t i = 0;
    // Relies on the children being sorted by local z, since the loop stops at the first one that
    // is not negative. A parent with children at z -1 and 2 gets the numbers 0 for the first
    // child, 1 for itself and 2 for the last.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        assignDrawOrder(children[i], order, counter);
    auto it = order.find(node);
    if (it != order.end())
        it->second = counter;
    // Advances for nodes without listeners too, so the numbers may have gaps; only their order
    // matters.
    ++counter;
    for (; i < children.size(); ++i)
        assignDrawOrder(children[i], order, counter);
}
} // namespace

namespace {
// Dispatch order between two nodes: higher global z first, then the one drawn later.
bool comesFirst(const Node* a, const Node* b, std::unordered_map<const Node*, size_t>& drawOrder)
{
    // Global z outranks the tree: a node at global z 1 comes before any node at 0, however late
    // that one is drawn.
    if (a->getGlobalZOrder() != b->getGlobalZOrder())
        return a->getGlobalZOrder() > b->getGlobalZOrder();
    return drawOrder[a] > drawOrder[b];
}

bool isAncestorOf(const Node* ancestor, const Node* node)
{
    // Starts at the node itself, so a node counts as its own ancestor.
    for (const Node* n = node; n; n = n->getParent())
        if (n == ancestor)
            return true;
    return false;
}
} // namespace

void EventDispatcher::sortedListeners(EventListener::Kind kind, std::vector<EventListener*>& out, const Node* extra,
                                      std::unordered_map<const Node*, size_t>* drawOrderOut)
{
    out.clear();
    std::unordered_map<const Node*, size_t> drawOrder;
    for (EventListener* listener : m_Listeners) {
        if (listener->m_Kind == kind && isEligible(listener)) {
            out.push_back(listener);
            // Seeds the map with just the nodes that matter; assignDrawOrder() fills in numbers
            // for existing keys and adds none.
            drawOrder.emplace(listener->m_Node, 0);
        }
    }
    // The extra node needs a draw number even when it has no listener, so that it can be compared
    // with the others.
    if (extra)
        drawOrder.emplace(extra, 0);
    if (out.empty() && !extra)
        return;
    size_t counter = 0;
    if (Scene* running = Director::getInstance()->getRunningScene())
        assignDrawOrder(running, drawOrder, counter);
    std::stable_sort(out.begin(), out.end(), [&drawOrder](const EventListener* a, const EventListener* b) {
        if (a->m_Node != b->m_Node)
            return comesFirst(a->m_Node, b->m_Node, drawOrder);
        return a->m_OrderOfAdding < b->m_OrderOfAdding;
    });
    if (drawOrderOut)
        drawOrderOut->swap(drawOrder);
}

// Finds the listener that would take a touch at this point before the target gets it, without
// calling any touch handler. It walks the same order as a real began and returns null when nothing
// covers the target.
EventListenerTouchOneByOne* EventDispatcher::findCoveringListener(const Node* target, const Vec2& worldPoint)
{
    if (!target)
        return nullptr;
    std::vector<EventListener*> order;
    std::unordered_map<const Node*, size_t> drawOrder;
    sortedListeners(EventListener::Kind::TouchOneByOne, order, target, &drawOrder);
    for (EventListener* base : order) {
        const Node* node = base->m_Node;
        if (isAncestorOf(node, target) || isAncestorOf(target, node))
            continue; // the target's own path handles the touch with it
        // The list is sorted, so everything from here on comes after the target and cannot cover
        // it.
        if (!comesFirst(node, target, drawOrder))
            break;
        auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
        if (!listener->isSwallowTouches() || !listener->onTouchBegan)
            continue;
        // A listener without a probe counts as covering at every point.
        if (!listener->claimProbe || listener->claimProbe(worldPoint))
            return listener;
    }
    return nullptr;
}

void EventDispatcher::dispatchTouch(Event::TouchPhase phase, int id, const Vec2& location)
{
    if (!m_Enabled)
        return;
    // Raised before any handler runs; nested dispatches add to it, so only the outermost one
    // purges.
    ++m_DispatchDepth;
    Event event(Event::Type::Touch);
    event.setTouchPhase(phase);

    if (phase == Event::TouchPhase::Began) {
        auto old = m_Touches.find(id);
        if (old != m_Touches.end()) {
            delete old->second; // a began without an end: the old touch is forgotten
            m_Touches.erase(old);
        }
        auto* active = new ActiveTouch();
        active->touch.reset(new Touch());
        active->touch->release(); // the RefPtr holds the only reference
        active->touch->setTouchInfo(id, location, true);
        m_Touches[id] = active;
        m_LastClaimant = nullptr;
        m_LastSwallowed = false;
        m_LastClaimantNodes.clear();

        std::vector<EventListener*> order;
        sortedListeners(EventListener::Kind::TouchOneByOne, order);
        // Strong references keep the raw pointers in the sorted list valid for the whole loop,
        // whatever the handlers remove.
        std::vector<RefPtr<EventListener>> keep(order.begin(), order.end());
        RefPtr<Touch> touch = active->touch;
        for (EventListener* base : order) {
            if (!isEligible(base))
                continue; // removed, or its node left, during this dispatch
            auto* listener = static_cast<EventListenerTouchOneByOne*>(base);
            if (!listener->onTouchBegan)
                continue;
            // Holds the node during the call, as the handler may remove it from the scene.
            RefPtr<Node> target(listener->getAssociatedNode());
            event.setCurrentTarget(target.get());
            bool claimed = listener->onTouchBegan(touch.get(), &event);
            if (claimed) {
                auto current = m_Touches.find(id);
                // The handler may have reset the dispatcher or begun the same id again; the claim
                // is recorded only if this record is still the current one.
                if (current != m_Touches.end() && current->second == active)
                    active->claimants.emplace_back(listener);
                m_LastClaimant = listener->isRegistered() ? listener : nullptr;
                m_LastClaimantNodes.push_back(target.get());
                if (listener->isSwallowTouches()) {
                    // A swallowing claimant ends the search. One that claims without swallowing
                    // lets lower listeners claim the same touch as well, so a touch can have
                    // several claimants.
                    m_LastSwallowed = true;
                    break;
                }
            }
            if (event.isStopped())
                break;
        }
    } else {
        auto found = m_Touches.find(id);
        if (found != m_Touches.end()) {
            ActiveTouch* active = found->second;
            bool finishing = phase != Event::TouchPhase::Moved;
            if (finishing)
                m_Touches.erase(found); // a handler that injects a new began gets a fresh touch
            active->touch->setTouchInfo(id, location, false);
            // Copies are used from here on, because during a move the record stays in the map and
            // a handler could cause it to be deleted.
            std::vector<RefPtr<EventListener>> claimants = active->claimants;
            RefPtr<Touch> touch = active->touch;
            for (const auto& base : claimants) {
                // Unlike began, later phases do not check the running scene: a claimant whose node
                // has left it still hears the end of its touch while registered and enabled.
                if (!base->isRegistered() || !base->isEnabled())
                    continue;
                auto* listener = static_cast<EventListenerTouchOneByOne*>(base.get());
                RefPtr<Node> target(listener->getAssociatedNode());
                event.setCurrentTarget(target.get());
                const auto& handler = phase == Event::TouchPhase::Moved   ? listener->onTouchMoved
                                      : phase == Event::TouchPhase::Ended ? listener->onTouchEnded
                                                                          : listener->onTouchCancelled;
                if (handler)
                    handler(touch.get(), &event);
                if (event.isStopped())
                    break;
            }
            // The entry was erased from the map before the handlers ran, so this call is the
            // record's only owner.
            if (finishing)
                delete active;
        }
    }

    if (--m_DispatchDepth == 0)
        purgeRemoved();
}

// Scrolls have no claiming: each eligible mouse listener is called in dispatch order until one
// stops the event.
void EventDispatcher::dispatchMouseScroll(float scrollX, float scrollY)
{
    if (!m_Enabled)
        return;
    ++m_DispatchDepth;
    Event event(Event::Type::Mouse);
    event.setScroll(scrollX, scrollY);
    std::vector<EventListener*> order;
    sortedListeners(EventListener::Kind::Mouse, order);
    std::vector<RefPtr<EventListener>> keep(order.begin(), order.end());
    for (EventListener* base : order) {
        if (!isEligible(base))
            continue;
        auto* listener = static_cast<EventListenerMouse*>(base);
        if (listener->onMouseScroll) {
            RefPtr<Node> target(listener->getAssociatedNode());
            event.setCurrentTarget(target.get());
            listener->onMouseScroll(&event);
        }
        if (event.isStopped())
            break;
    }
    if (--m_DispatchDepth == 0)
        purgeRemoved();
}

// Forgets active touches without sending them a cancel, and unregisters all listeners. Called from
// inside a handler, it leaves the release of listeners to the running dispatch.
void EventDispatcher::reset()
{
    for (auto& [id, active] : m_Touches)
        delete active;
    m_Touches.clear();
    for (EventListener* listener : m_Listeners) {
        listener->m_Registered = false;
        listener->m_Node = nullptr;
    }
    m_LastClaimant = nullptr;
    m_LastSwallowed = false;
    m_LastClaimantNodes.clear();
    if (m_DispatchDepth == 0)
        purgeRemoved();
}

} // namespace engine
