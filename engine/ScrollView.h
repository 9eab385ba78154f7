#pragma once

#include "engine/Widget.h"

#include <functional>

namespace engine {

class Layout;

// The widget scroll view: a view (its content size) over an inner container that holds the
// children. Children added to the view go into the inner container (with their z and tag), and
// the child operations below work on the container's children.
//
// Offset: the inner container's position; vertically it runs from (view height - inner height)
// (the content's top at the view's top, where a new view starts) to 0 (its bottom at the
// view's bottom). Resizing the inner container keeps the distance between the content's top and
// the view's top. Percent 0 is the top, 100 the bottom; a percent beyond 0..100 ends at the edge.
//
// Events: SCROLLING whenever the container moves, then SCROLL_TO_TOP / SCROLL_TO_BOTTOM (or
// LEFT / RIGHT) when a move reaches an edge, BOUNCE_TOP / BOUNCE_BOTTOM when a released drag
// springs back. A drag moves the container with the finger along the direction; without
// bounce it stops at the edges, with bounce it goes past them at half the finger's speed and
// springs back over 0.2 s when the finger lifts. No inertia. scrollTo... moves over the given
// time (linearly, or easing out when attenuated), one step per frame in the view's schedule.
class ScrollView : public Widget, public ClipsChildren {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        AUTOSCROLL_ENDED
    };
    using ccScrollViewCallback = std::function<void(Ref* sender, EventType type)>;

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction) { m_Direction = direction; }
    Direction getDirection() const { return m_Direction; }
    void setBounceEnabled(bool enabled) { m_BounceEnabled = enabled; }
    bool isBounceEnabled() const { return m_BounceEnabled; }

    // The view's size.
    void setContentSize(const Size& size) override;
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Layout* getInnerContainer() const { return m_Inner; }
    // Moves the container (no clamp) and fires the events.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    // The offsets the container can take without bouncing: min is (view - inner) per axis.
    Vec2 getMinOffset() const;
    // The position nearest to `offset` that a drag can leave (no bounce).
    Vec2 clampOffset(const Vec2& offset) const;

    void jumpToTop();
    void jumpToBottom();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    bool isAutoScrolling() const { return m_AutoScrolling; }
    // The vertical percent shown now (0 at the top), 0 when nothing can scroll.
    float getScrolledPercentVertical() const;

    void addEventListener(const ccScrollViewCallback& callback) { m_Callback = callback; }

    // Children go to the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeChildByTag(int tag, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Node* getChildByTag(int tag) const;
    template <class T>
    T getChildByTag(int tag) const
    {
        return dynamic_cast<T>(getChildByTag(tag));
    }
    const Vector<Node*>& getChildren() const;
    size_t getChildrenCount() const;

    bool containsWorldPoint(const Vec2& worldPoint) const override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    std::string getDescription() const override;

    ScrollView() = default;

protected:
    bool interceptsDrag(const Vec2& movement) const override;

private:
    bool movesX() const { return m_Direction == Direction::HORIZONTAL || m_Direction == Direction::BOTH; }
    bool movesY() const { return m_Direction == Direction::VERTICAL || m_Direction == Direction::BOTH; }
    Vec2 offsetForPercent(float percentX, float percentY) const;
    void startAutoScroll(const Vec2& target, float seconds, bool attenuated);
    void stepAutoScroll(float dt);
    void stopAutoScroll();
    void releaseDrag();
    void fire(EventType type);

    Layout* m_Inner = nullptr; // a child
    Direction m_Direction = Direction::VERTICAL;
    bool m_BounceEnabled = false;
    ccScrollViewCallback m_Callback;
    bool m_AutoScrolling = false;
    Vec2 m_AutoFrom;
    Vec2 m_AutoTo;
    float m_AutoDuration = 0;
    float m_AutoElapsed = 0;
    bool m_AutoAttenuated = false;
};

} // namespace engine
