/*
 * Maintains the scene tree: child ownership and order, cached world transforms, and the running
 * state that holds schedules and actions back. Children enter through insertChild and leave
 * through detachChild or the bulk removal, which keep the parent pointer, child list, tag index
 * and change counters in step. Transform changes take numbers from one shared counter, so a cached
 * world matrix is checked by comparing numbers and descendants need no notification. Entering and
 * exiting spread down the tree over copies of the child lists, because callbacks may alter the
 * tree while it is walked.
 */
#include "engine/Node.h"

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
// The order of a parent's children: by local z, then by arrival.
bool drawsBefore(const Node* a, const Node* b)
{
    if (a->getLocalZOrder() != b->getLocalZOrder())
        return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}
} // namespace

namespace {
// Shared by all parents and advanced on each add and reorder, so the child touched last sorts
// behind its siblings of equal z.
unsigned g_nextOrderOfArrival = 1;

Scheduler* scheduler()
{
    return Director::getInstance()->getScheduler();
}
ActionManager* actionManager()
{
    return Director::getInstance()->getActionManager();
}
} // namespace

Node::Node()
{
    // Gives the node a nonzero change number. Otherwise the first world transform request would
    // match the initial m_WorldChange of 0 and return a matrix that was never computed.
    touchTransform();
}

Node::~Node()
{
    // Children held by someone else outlive this node, so their parent pointer is cleared before
    // the list lets go of them. The new change number makes them rebuild world transforms that
    // still include this parent.
    for (Node* child : m_Children) {
        child->m_Parent = nullptr;
        child->touchTransform();
    }
    m_Children.clear();
    if (m_UserObject)
        m_UserObject->release();
    // A node released without cleanup must not leave entries that point at it. Actions retain
    // their target, so none can be left here, but the pause flag set by onExit can.
    Director* director = Director::getInstance();
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getActionManager()->forgetTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
}

Node* Node::create()
{
    return createAutoreleased<Node>();
}

bool Node::init()
{
    return true;
}

void Node::setTag(int tag)
{
    // Leaving early also keeps the child's place among siblings that share the tag.
    if (tag == m_Tag)
        return;
    // The index is keyed by the current tag, so the child has to leave it before m_Tag changes. It
    // comes back at the end of the new tag's list, behind siblings that already had that tag.
    if (m_Parent)
        m_Parent->unindexTag(this);
    m_Tag = tag;
    if (m_Parent)
        m_Parent->indexTag(this);
}

void Node::setLocalZOrder(int z)
{
    // An unchanged z goes through the parent as well, which moves the node to the end of its z
    // group.
    if (m_Parent)
        m_Parent->reorderChild(this, z);
    else
        m_LocalZOrder = z;
}

void Node::getPosition(float* x, float* y) const
{
    *x = m_Position.x;
    *y = m_Position.y;
}

Vec2 Node::getAnchorPointInPoints() const
{
    return {m_AnchorPoint.x * m_ContentSize.width, m_AnchorPoint.y * m_ContentSize.height};
}

void Node::setScale(float scale)
{
    // Uses the virtual per-axis setters, so a subclass that overrides those also sees uniform
    // scaling.
    setScaleX(scale);
    setScaleY(scale);
}

void Node::setScale(float scaleX, float scaleY)
{
    setScaleX(scaleX);
    setScaleY(scaleY);
}

Rect Node::getBoundingBox() const
{
    return getNodeToParentTransform().apply(Rect(0, 0, m_ContentSize.width, m_ContentSize.height));
}

bool Node::isVisibleInTree() const
{
    for (const Node* node = this; node; node = node->m_Parent)
        if (!node->isVisible())
            return false;
    return true;
}

uint8_t Node::getDisplayedOpacity() const
{
    uint8_t opacity = getOpacity();
    // The flag that counts is the parent's, and the recursion ends at the first parent that has it
    // off. The product is computed as int before dividing: 128 under a displayed 128 gives 16384 /
    // 255 = 64.
    if (m_Parent && m_Parent->m_CascadeOpacity)
        opacity = static_cast<uint8_t>(opacity * m_Parent->getDisplayedOpacity() / 255);
    return opacity;
}

Color3B Node::getDisplayedColor() const
{
    Color3B color = getColor();
    if (m_Parent && m_Parent->m_CascadeColor) {
        Color3B p = m_Parent->getDisplayedColor();
        color = Color3B(static_cast<uint8_t>(color.r * p.r / 255), static_cast<uint8_t>(color.g * p.g / 255),
                        static_cast<uint8_t>(color.b * p.b / 255));
    }
    return color;
}

AffineTransform Node::getNodeToParentTransform() const
{
    float radians = m_Rotation * std::numbers::pi_v<float> / 180.0f;
    float cosine = m_Rotation == 0 ? 1.0f : std::cos(radians);
    float sine = m_Rotation == 0 ? 0.0f : std::sin(radians);
    // Clockwise rotation in a y-up space, scale applied first, pivot on the anchor.
    AffineTransform t(cosine * m_ScaleX, -sine * m_ScaleX, sine * m_ScaleY, cosine * m_ScaleY, 0, 0);
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = m_Position;
    // The position then names the bottom-left corner. At scale 1 without rotation, position (10,
    // 10) and anchor offset (50, 25) give origin (60, 35), and subtracting the pivot leaves a
    // translation of (10, 10).
    if (m_IgnoreAnchorPointForPosition)
        origin += anchor;
    // The translation is chosen so that the anchor lands on the origin. Size 100 x 50, anchor
    // (0.5, 0.5), scale 2 and position (10, 10) give pivot (100, 50) and translation (-90, -40),
    // which maps the anchor (50, 25) to (10, 10).
    Vec2 pivot = t.applyToVector(anchor);
    t.tx = origin.x - pivot.x;
    t.ty = origin.y - pivot.y;
    return t;
}

AffineTransform Node::getParentToNodeTransform() const
{
    return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const
{
    // Every change is numbered past all earlier ones: the newest change up the chain tells
    // whether anything the transform depends on changed since it was made.
    uint64_t newest = 0;
    for (const Node* node = this; node; node = node->m_Parent)
        newest = std::max(newest, node->m_TransformChange);
    // Losing an ancestor cannot bring back an old match, because detaching stamps the child with a
    // number above all earlier ones. A matrix made at 9 stays valid until something on this chain
    // is stamped 10 or more.
    if (newest == m_WorldChange)
        return m_World;
    AffineTransform t = getNodeToParentTransform();
    // Goes outward from the parent, so each ancestor's transform applies after those below it. The
    // root's own transform is included.
    for (const Node* node = m_Parent; node; node = node->m_Parent)
        t = node->getNodeToParentTransform().after(t);
    m_World = t;
    m_WorldChange = newest;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const
{
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    // The anchor offset is in the node's own unscaled units, so it is added before the transform
    // here and subtracted after the inverse in convertToNodeSpaceAR.
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const
{
    return convertToNodeSpace(touch->getLocation());
}

Rect Node::getWorldBoundingBox() const
{
    return getNodeToWorldTransform().apply(Rect(0, 0, m_ContentSize.width, m_ContentSize.height));
}

bool Node::hitTest(const Vec2& worldPoint) const
{
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0 || !isVisibleInTree())
        return false;
    AffineTransform toWorld = getNodeToWorldTransform();
    // A zero determinant means that a scale of 0 on the chain has flattened the node, so no
    // inverse exists to bring the point back.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0)
        return false;
    // In the node's own space the rectangle is axis-aligned whatever the rotation, so a plain
    // containment check is enough.
    Vec2 local = toWorld.inverse().apply(worldPoint);
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

Vec2 Node::getWorldCenter() const
{
    const Size& size = getContentSize();
    return convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

void Node::addChild(Node* child)
{
    // Values the caller does not pass are taken from the child, so a z, tag or name set before
    // adding is kept.
    insertChild(child, child->m_LocalZOrder, child->m_Tag, child->m_Name);
}

void Node::addChild(Node* child, int localZOrder)
{
    insertChild(child, localZOrder, child->m_Tag, child->m_Name);
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    insertChild(child, localZOrder, tag, child->m_Name);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    insertChild(child, localZOrder, child->m_Tag, name);
}

void Node::insertChild(Node* child, int localZOrder, int tag, const std::string& name)
{
    if (!child || child == this || child->m_Parent)
        return; // a node has one parent; adding it twice is a caller fault the tree refuses
    // Written to the fields directly, so overrides of setTag, setName and setLocalZOrder do not
    // run. The tag must be in place before indexTag reads it.
    child->m_Tag = tag;
    child->m_Name = name;
    child->m_LocalZOrder = localZOrder;
    child->m_OrderOfArrival = g_nextOrderOfArrival++;
    child->m_Parent = this;
    child->touchTransform();
    ++s_treeChanges;
    // The child is listed and indexed before childAdded and onEnter run, so those callbacks can
    // already look it up or remove it.
    positionChild(child);
    indexTag(child);
    childAdded(child);
    // Under a parent that is not running, the child waits for the parent's own onEnter.
    if (m_Running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::childAdded(Node*) {}

void Node::positionChild(Node* child)
{
    // Both flags are needed: the parent's triggers the sort on the next read, and the child's
    // keeps it out of the part that is assumed to be sorted already.
    child->m_PlacePending = true;
    m_ChildrenUnsorted = true;
    m_Children.pushBack(child);
}

void Node::sortChildren() const
{
    m_ChildrenUnsorted = false;
    // The children not marked keep their sorted order; the marked ones are sorted among
    // themselves and merged in: linear in the children, plus the sort of what changed.
    thread_local std::vector<Node*> kept;
    // Both buffers keep their capacity between calls and are cleared before use, so pointers left
    // over from another parent are not read.
    thread_local std::vector<Node*> placed;
    m_Children.rearrange([](std::vector<Node*>& children) {
        kept.clear();
        placed.clear();
        for (Node* child : children) {
            (child->m_PlacePending ? placed : kept).push_back(child);
            child->m_PlacePending = false;
        }
        std::sort(placed.begin(), placed.end(), drawsBefore);
        // The two buffers together hold each child once, so the merge exactly refills the list.
        // Kept z values 0, 2, 5 and placed 1, 2 become 0, 1, 2, 2, 5, with the newly placed 2
        // second because its arrival number is higher.
        std::merge(kept.begin(), kept.end(), placed.begin(), placed.end(), children.begin(), drawsBefore);
    });
}

void Node::indexTag(Node* child)
{
    if (child->m_Tag != INVALID_TAG)
        m_TagIndex[child->m_Tag].push_back(child);
}

void Node::unindexTag(Node* child)
{
    auto it = m_TagIndex.find(child->m_Tag);
    if (it == m_TagIndex.end())
        return;
    auto& list = it->second;
    auto entry = std::find(list.begin(), list.end(), child);
    if (entry == list.end())
        return; // dropped from the index already (all children removed while this one was busy)
    list.erase(entry);
    // Empty lists must go, because getChildByTag calls front() on whatever list it finds.
    if (list.empty())
        m_TagIndex.erase(it);
}

Node* Node::getChildByTag(int tag) const
{
    // Untagged children are not indexed, so this case scans, and returns the first in sorted order
    // rather than in order of adding.
    if (tag == INVALID_TAG) {
        for (Node* child : getChildren())
            if (child->m_Tag == INVALID_TAG)
                return child;
        return nullptr;
    }
    auto it = m_TagIndex.find(tag);
    return it == m_TagIndex.end() ? nullptr : it->second.front();
}

Node* Node::getChildByName(const std::string& name) const
{
    // Names have no index. Among duplicates the first in sorted order wins, meaning the lowest z.
    for (Node* child : getChildren())
        if (child->m_Name == name)
            return child;
    return nullptr;
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (child && child->m_Parent == this)
        detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag))
        detachChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    if (Node* child = getChildByName(name))
        detachChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    // The parent may hold the last reference, so this node can be gone when the call returns and
    // no member is used after it.
    if (m_Parent)
        m_Parent->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    if (m_ChildrenUnsorted)
        sortChildren(); // the children leave in their order
    // Taking the list out first lets callbacks add or remove children without disturbing the loop.
    // The local list carries the references until the end, and children added meanwhile stay in
    // m_Children.
    Vector<Node*> children;
    children.swap(m_Children);
    m_TagIndex.clear();
    ++s_treeChanges;
    for (Node* child : children) {
        // An exit callback of an earlier child may have removed this one, or moved it elsewhere
        // or back here: it has been dealt with then.
        if (child->m_Parent != this || (!m_Children.empty() && m_Children.contains(child)))
            continue;
        // Exit and cleanup run while m_Parent is still set, so callbacks can still reach the
        // parent and the scene.
        if (m_Running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
        child->m_Parent = nullptr;
        child->touchTransform();
    }
}

void Node::detachChild(Node* child, bool cleanup)
{
    // A callback or the erase below may drop the last other reference, and the child is still used
    // in between.
    RefPtr<Node> keep(child);
    if (child->m_Running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, the child's actions and schedules stay registered, paused by onExit, and
    // continue when it enters a tree again.
    if (cleanup)
        child->cleanup();
    // A callback above may already have moved the child elsewhere.
    if (child->m_Parent != this)
        return;
    unindexTag(child);
    child->m_Parent = nullptr;
    child->touchTransform();
    child->m_PlacePending = false;
    ++s_treeChanges;
    m_Children.eraseObject(child);
}

void Node::reorderChild(Node* child, int localZOrder)
{
    if (!child || child->m_Parent != this)
        return;
    child->m_LocalZOrder = localZOrder;
    // The new arrival number puts the child behind siblings of the same z. The tag index is left
    // alone, so lookups by tag keep the order of adding.
    child->m_OrderOfArrival = g_nextOrderOfArrival++;
    child->m_PlacePending = true;
    m_ChildrenUnsorted = true;
}

Scene* Node::getScene() const
{
    const Node* node = this;
    while (node->m_Parent)
        node = node->m_Parent;
    // Gives null when the topmost node is not a Scene, as in a subtree that has not been attached
    // yet.
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::onEnter()
{
    // Set before the children enter, so a child added by one of their callbacks enters at once
    // through insertChild.
    m_Running = true;
    Vector<Node*> children(getChildren());
    // An earlier sibling's onEnter may have removed this child or already made it enter; the two
    // checks skip those cases.
    for (Node* child : children)
        if (child->m_Parent == this && !child->m_Running)
            child->onEnter();
    // Releases the actions and schedules that were added as paused before the node was running.
    resume();
}

void Node::onEnterTransitionDidFinish()
{
    Vector<Node*> children(getChildren());
    for (Node* child : children)
        if (child->m_Parent == this)
            child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart()
{
    Vector<Node*> children(getChildren());
    for (Node* child : children)
        if (child->m_Parent == this)
            child->onExitTransitionDidStart();
}

void Node::onExit()
{
    pause();
    // Cleared before the children exit, so a child added by one of their callbacks is not entered.
    m_Running = false;
    Vector<Node*> children(getChildren());
    for (Node* child : children)
        if (child->m_Parent == this && child->m_Running)
            child->onExit();
}

void Node::cleanup()
{
    stopAllActions();
    unscheduleAllCallbacks();
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    Vector<Node*> children(getChildren());
    // There is no parent check here: a child removed by an earlier callback is still in the copy
    // and still cleaned up.
    for (Node* child : children)
        child->cleanup();
}

Action* Node::runAction(Action* action)
{
    // While the node is not running the action is added paused, and onEnter starts it. Null is
    // handed back without reaching the manager.
    if (action)
        actionManager()->addAction(action, this, !m_Running);
    return action;
}

void Node::stopAllActions()
{
    actionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action)
{
    actionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag)
{
    actionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag)
{
    actionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    return actionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const
{
    return actionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate()
{
    scheduler()->scheduleUpdate(this, !m_Running);
}

void Node::unscheduleUpdate()
{
    scheduler()->unscheduleUpdate(this);
}

bool Node::isScheduledUpdate() const
{
    return scheduler()->isScheduledUpdate(this);
}

void Node::update(float) {}

void Node::schedule(const ScheduleCallback& callback, const std::string& key)
{
    schedule(callback, 0, REPEAT_FOREVER, 0, key);
}

void Node::schedule(const ScheduleCallback& callback, float interval, const std::string& key)
{
    schedule(callback, interval, REPEAT_FOREVER, 0, key);
}

void Node::schedule(const ScheduleCallback& callback, float interval, unsigned repeat, float delay,
                    const std::string& key)
{
    // The other keyed overloads end up here, so the paused state at registration is decided in one
    // place.
    scheduler()->schedule(callback, this, interval, repeat, delay, !m_Running, key);
}

void Node::scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key)
{
    // Repeat counts the calls after the first, so 0 means a single call.
    schedule(callback, 0, 0, delay, key);
}

void Node::unschedule(const std::string& key)
{
    scheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const
{
    return scheduler()->isScheduled(key, this);
}

void Node::schedule(SEL_SCHEDULE selector, float interval)
{
    schedule(selector, interval, REPEAT_FOREVER, 0);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay)
{
    scheduler()->schedule(selector, this, interval, repeat, delay, !m_Running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay)
{
    schedule(selector, 0, 0, delay);
}

void Node::unschedule(SEL_SCHEDULE selector)
{
    scheduler()->unschedule(selector, this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const
{
    return scheduler()->isScheduled(selector, this);
}

void Node::unscheduleAllCallbacks()
{
    scheduler()->unscheduleAllForTarget(this);
}

void Node::pause()
{
    // An explicit pause does not survive re-entry, since onEnter resumes unconditionally.
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
}

void Node::resume()
{
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
}

std::string Node::getDescription() const
{
    return {};
}

void Node::setUserObject(Ref* object)
{
    // Retaining before releasing matters when the same object is set again: the reverse order
    // could destroy it while it is being stored.
    if (object)
        object->retain();
    if (m_UserObject)
        m_UserObject->release();
    m_UserObject = object;
}

} // namespace engine
