#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Vector.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;
class Touch;

// Member-function selector for interval schedules: `static_cast<engine::SEL_SCHEDULE>(&MyLayer::tick)`
// or the template overload Node::schedule(&MyLayer::tick, 3.0f).
using SEL_SCHEDULE = void (Ref::*)(float);
using ScheduleCallback = std::function<void(float)>;
// Repeat count meaning "no end".
inline constexpr unsigned REPEAT_FOREVER = 0xFFFFFFFEu;

// A node of the scene tree. Coordinates are the parent's, bottom-left origin, y up; rotation in
// degrees, clockwise. Children are sorted by local z, ties in order of arrival; a child that is
// added or changes its z is placed when the children are next read, so a frame in which many
// figures change their depth sorts once, and only what changed. A child lookup by tag goes
// through an index (first match in order of adding).
//
// Lifetime: a parent holds one reference to each child. Whoever calls into a node from the
// engine (actions, schedules, touch listeners) holds a reference for the length of the call, so
// a node that removes itself in its own callback stays alive until the callback returns.
//
// Schedules and actions of a node that is not running are paused until onEnter; onExit pauses
// them again. cleanup() stops actions, unschedules and drops the node's touch listeners.
class Node : public Ref {
public:
    Node();
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // Tags, names.
    int getTag() const { return m_Tag; }
    virtual void setTag(int tag);
    const std::string& getName() const { return m_Name; }
    virtual void setName(const std::string& name) { m_Name = name; }

    // Z orders. Setting the local z reorders the node among its siblings (it becomes the last of
    // its new z). Global z orders touch dispatch before the tree order.
    int getLocalZOrder() const { return m_LocalZOrder; }
    virtual void setLocalZOrder(int z);
    float getGlobalZOrder() const { return m_GlobalZOrder; }
    virtual void setGlobalZOrder(float z) { m_GlobalZOrder = z; }
    // Order of arrival among siblings (ties of local z).
    unsigned getOrderOfArrival() const { return m_OrderOfArrival; }

    // Position, anchor, scale, rotation, content size.
    virtual void setPosition(const Vec2& position)
    {
        m_Position = position;
        touchTransform();
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return m_Position; }
    void getPosition(float* x, float* y) const;
    void setPositionX(float x) { setPosition(Vec2(x, m_Position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_Position.x, y)); }
    float getPositionX() const { return m_Position.x; }
    float getPositionY() const { return m_Position.y; }

    virtual void setAnchorPoint(const Vec2& anchor)
    {
        m_AnchorPoint = anchor;
        touchTransform();
    }
    const Vec2& getAnchorPoint() const { return m_AnchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    // When set, the position places the node's bottom-left corner instead of its anchor
    // (scale and rotation still pivot on the anchor). Scenes and layers set it.
    virtual void setIgnoreAnchorPointForPosition(bool ignore)
    {
        m_IgnoreAnchorPointForPosition = ignore;
        touchTransform();
    }
    bool isIgnoreAnchorPointForPosition() const { return m_IgnoreAnchorPointForPosition; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX)
    {
        m_ScaleX = scaleX;
        touchTransform();
    }
    virtual void setScaleY(float scaleY)
    {
        m_ScaleY = scaleY;
        touchTransform();
    }
    float getScale() const { return m_ScaleX; } // the x scale when they differ
    float getScaleX() const { return m_ScaleX; }
    float getScaleY() const { return m_ScaleY; }

    virtual void setRotation(float degrees)
    {
        m_Rotation = degrees;
        touchTransform();
    }
    float getRotation() const { return m_Rotation; }

    // Unscaled size in the node's own space.
    virtual void setContentSize(const Size& size)
    {
        m_ContentSize = size;
        touchTransform();
    }
    virtual const Size& getContentSize() const { return m_ContentSize; }
    // The content rectangle in the parent's space (axis-aligned box around it).
    Rect getBoundingBox() const;

    // Visibility, colour, opacity. Displayed values multiply in the parent's displayed values
    // when cascading is on (off by default).
    virtual void setVisible(bool visible) { m_Visible = visible; }
    virtual bool isVisible() const { return m_Visible; }
    // False when the node or any ancestor is hidden.
    bool isVisibleInTree() const;

    virtual void setOpacity(uint8_t opacity) { m_Opacity = opacity; }
    virtual uint8_t getOpacity() const { return m_Opacity; }
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(const Color3B& color) { m_Color = color; }
    virtual const Color3B& getColor() const { return m_Color; }
    Color3B getDisplayedColor() const;
    void setCascadeOpacityEnabled(bool enabled) { m_CascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return m_CascadeOpacity; }
    void setCascadeColorEnabled(bool enabled) { m_CascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return m_CascadeColor; }

    // Transforms and conversion between spaces. "World" is the space of the scene (design units).
    // The world transform is kept until the node or an ancestor moves, scales, turns, resizes or
    // changes its parent, so the hit tests of a frame compute it once.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    // Relative to the anchor: (0, 0) is the anchor point.
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle in world space (axis-aligned box).
    Rect getWorldBoundingBox() const;
    // Whether a world point falls inside the content rectangle (rotation and scale of the node
    // and every ancestor honoured). False when the node or an ancestor is hidden, or the size
    // is empty.
    bool hitTest(const Vec2& worldPoint) const;
    Vec2 getWorldCenter() const;

    // Children.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // First child with the tag in order of adding, or null. Indexed, no scan.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T getChildByTag(int tag) const
    {
        return dynamic_cast<T>(getChildByTag(tag));
    }
    // Sorted by (local z, arrival). Iterate over a copy (Vector<Node*> copy = getChildren())
    // when the loop may add or remove children.
    const Vector<Node*>& getChildren() const
    {
        if (m_ChildrenUnsorted)
            sortChildren();
        return m_Children;
    }
    size_t getChildrenCount() const { return m_Children.size(); }
    Node* getParent() const { return m_Parent; }
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);

    // Grows whenever a node is added to or removed from a parent anywhere: a watcher of the
    // tree looks again only when it moved on.
    static uint64_t getTreeChanges() { return s_treeChanges; }

    // The scene this node hangs under (itself for a scene), or null.
    Scene* getScene() const;

    // Lifecycle. onEnter / onExit run over the whole subtree (a subclass calls the base first
    // in onEnter and last in onExit). cleanup() runs over the subtree too.
    bool isRunning() const { return m_Running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();

    // Actions (through the director's action manager). runAction returns the action.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Schedules (through the director's scheduler).
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isScheduledUpdate() const;
    virtual void update(float dt);
    // Keyed callbacks. repeat: extra calls after the first (REPEAT_FOREVER for no end).
    void schedule(const ScheduleCallback& callback, const std::string& key);
    void schedule(const ScheduleCallback& callback, float interval, const std::string& key);
    void schedule(const ScheduleCallback& callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Selectors.
    void schedule(SEL_SCHEDULE selector, float interval = 0);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    bool isScheduled(SEL_SCHEDULE selector) const;
    template <class T>
    void schedule(void (T::*selector)(float), float interval = 0)
    {
        schedule(static_cast<SEL_SCHEDULE>(selector), interval);
    }
    template <class T>
    void scheduleOnce(void (T::*selector)(float), float delay)
    {
        scheduleOnce(static_cast<SEL_SCHEDULE>(selector), delay);
    }
    template <class T>
    void unschedule(void (T::*selector)(float))
    {
        unschedule(static_cast<SEL_SCHEDULE>(selector));
    }
    void unscheduleAllCallbacks();

    // Pause / resume this node's schedules and actions (not its children's).
    virtual void pause();
    virtual void resume();

    // Hook for frame animation: Animate sets each frame through it. Sprites override it to change
    // their sprite frame; the base keeps the name so any node can be animated.
    virtual void setDisplayFrameName(const std::string& frameName) { m_DisplayFrameName = frameName; }
    virtual std::string getDisplayFrameName() const { return m_DisplayFrameName; }

    // Extra text for tree dumps (the harness prints tag, z, visible, position, then this).
    // Subclasses append their own state, e.g. a sprite its frame name.
    virtual std::string getDescription() const;

    void setUserData(void* data) { m_UserData = data; }
    void* getUserData() const { return m_UserData; }
    // Retained.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return m_UserObject; }

protected:
    // Called by the base after a child is added / before it is removed; default does nothing.
    virtual void childAdded(Node* child);

private:
    void insertChild(Node* child, int localZOrder, int tag, const std::string& name);
    void detachChild(Node* child, bool cleanup);
    void indexTag(Node* child);
    void unindexTag(Node* child);
    void positionChild(Node* child); // to be placed by (z, arrival) at the next read
    // Marks the node's own transform (or its parent) changed, past every earlier change.
    void touchTransform() { m_TransformChange = ++s_transformChanges; }
    void sortChildren() const;

    int m_Tag = INVALID_TAG;
    std::string m_Name;
    int m_LocalZOrder = 0;
    float m_GlobalZOrder = 0;
    unsigned m_OrderOfArrival = 0;

    Vec2 m_Position;
    Vec2 m_AnchorPoint;
    bool m_IgnoreAnchorPointForPosition = false;
    float m_ScaleX = 1;
    float m_ScaleY = 1;
    float m_Rotation = 0;
    Size m_ContentSize;
    uint64_t m_TransformChange = 0;
    mutable uint64_t m_WorldChange = 0; // the newest change up the chain when m_World was made
    mutable AffineTransform m_World;
    static inline uint64_t s_transformChanges = 0;
    static inline uint64_t s_treeChanges = 0;

    bool m_Visible = true;
    uint8_t m_Opacity = 255;
    Color3B m_Color;
    bool m_CascadeOpacity = false;
    bool m_CascadeColor = false;

    Node* m_Parent = nullptr;
    // Sorted but for the children marked m_PlacePending; sorting on read does not change what
    // the node holds, only the order it shows.
    mutable Vector<Node*> m_Children;
    mutable bool m_ChildrenUnsorted = false;
    bool m_PlacePending = false; // as a child: added or reordered since the parent last sorted
    std::unordered_map<int, std::vector<Node*>> m_TagIndex;
    bool m_Running = false;

    std::string m_DisplayFrameName;
    void* m_UserData = nullptr;
    Ref* m_UserObject = nullptr;
};

} // namespace engine
