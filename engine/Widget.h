#pragma once

#include "engine/Node.h"

#include <functional>
#include <string>

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class Touch;

// Where a widget's pictures come from: a picture file, or a frame of the sprite-frame cache.
enum class TextureResType { LOCAL = 0, PLIST = 1 };

// A node that clips what its children show to its own view rectangle: scroll, table and page
// views. Hit tests of nodes inside it only succeed within the view.
class ClipsChildren {
public:
    virtual ~ClipsChildren() = default;
    virtual bool containsWorldPoint(const Vec2& worldPoint) const = 0;
};

// Whether a world point lies inside the view of every clipping ancestor of the node.
bool isInsideClippingAncestors(const Node* node, const Vec2& worldPoint);

// Where a scroll container along one axis ends up when the finger moves by `delta` from
// `now`: inside lo..hi it follows the finger; without bounce it stops at the edges, with
// bounce it goes past them at half the finger's speed.
float followFinger(float now, float delta, float lo, float hi, bool bounce);

// Base of the UI widgets (button, slider, scroll and page views, layouts, loading bar).
//
// Flags: touch enabled (off by default, except for the widgets that are made to be touched),
// enabled (a disabled widget, or one inside a disabled widget, ignores touches; a disabled
// button shows its disabled picture) and bright (off
// shows the widget dimmed, but it stays touchable). Hit test: the content rectangle in world
// space through every ancestor's transform, only while the widget and its ancestors are
// visible, and only inside the view of an enclosing scroll, table or page view.
//
// Touch: a swallowing one-by-one listener, registered while the widget is on stage and touch
// enabled. Began claims when the widget is enabled, visible in tree and hit; the widget is
// highlighted and reports BEGAN. Moved highlights it while the finger is on it and reports
// MOVED. Ended reports ENDED when the finger lifts on it (CANCELED when it lifts outside or
// the widget was disabled meanwhile); cancelled reports CANCELED. The four handlers are
// virtual, so a subclass can record phases and then run the base handling.
//
// Drags inside scroll containers: when a touch claimed by a widget inside a scroll, table or
// page view moves more than kDragSlop points along the container's scroll direction from where
// it began, the container takes it over, as a finger scrolling a list of buttons expects: the
// widget gets onTouchCancelled (CANCELED) and hears no more of that touch; the container gets
// onTouchBegan at the finger's place and every later move, end or cancel. Menus inside scroll
// containers keep their touches.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELED = 3 };
    using ccWidgetTouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    void addTouchEventListener(const ccWidgetTouchCallback& callback) { m_TouchCallback = callback; }
    bool hasTouchEventListener() const { return static_cast<bool>(m_TouchCallback); }

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_TouchEnabled; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_Enabled; }
    // False when the widget or an enclosing widget (a scroll view, a page) is disabled.
    bool isEnabledInTree() const;
    virtual void setBright(bool bright);
    bool isBright() const { return m_Bright; }
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_Highlighted; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return m_SwallowTouches; }

    // Content rectangle hit in world space (see above).
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Whether a finger at the point would be taken now: touch enabled, enabled with every
    // enclosing widget, on stage, visible in tree, hit.
    bool wouldClaim(const Vec2& worldPoint) const;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    const Vec2& getTouchBeganPosition() const { return m_TouchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return m_TouchMovePosition; }
    const Vec2& getTouchEndPosition() const { return m_TouchEndPosition; }

    // Reports a touch event to the registered callback as the touch handling does (drivers
    // use it through the input hooks, which check first that a finger could do it).
    void fireTouchEvent(TouchEventType type);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    std::string getDescription() const override;

    static constexpr float kDragSlop = 10;

    Widget() = default;

protected:
    // Scroll containers: whether a drag of a child's touch by `movement` (world space, from
    // where it began) becomes a scroll of this container.
    virtual bool interceptsDrag(const Vec2& movement) const;

    // Hook for subclasses when the flags change what is shown.
    virtual void onStateChanged() {}
    // Shared by the pictures of buttons, sliders and bars: the size of a named picture.
    static Size textureSize(const std::string& name, TextureResType type);

private:
    void registerListener();
    void unregisterListener();
    bool listenerBegan(Touch* touch, Event* event);
    void listenerMoved(Touch* touch, Event* event);
    void listenerFinished(Touch* touch, Event* event, bool ended);
    Widget* findDragParent(const Vec2& worldPoint) const;

    ccWidgetTouchCallback m_TouchCallback;
    RefPtr<Widget> m_DragParent; // the scroll container that may take the touch over
    bool m_DragHandedOver = false;
    EventListenerTouchOneByOne* m_Listener = nullptr; // retained
    bool m_TouchEnabled = false;
    bool m_Enabled = true;
    bool m_Bright = true;
    bool m_Highlighted = false;
    bool m_SwallowTouches = true;
    Vec2 m_TouchBeganPosition;
    Vec2 m_TouchMovePosition;
    Vec2 m_TouchEndPosition;
};

} // namespace engine
