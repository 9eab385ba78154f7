/*
 * Scrolls a Layout, m_Inner, that holds the children and moves under the view. An offset is
 * m_Inner's position: 0 shows the left or bottom edge, and getMinOffset gives the value for the
 * right or top edge. Drags, jumps and auto-scroll steps go through setInnerContainerPosition,
 * which moves the content and reports the events. Auto-scroll is a keyed callback that runs until
 * its duration is up, or until a touch or jump stops it; a drag released out of range uses it to
 * bounce back. The child methods pass their calls on to m_Inner, so init has to create it first.
 */
#include "engine/ScrollView.h"

#include "engine/Layout.h"
#include "engine/Touch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {
constexpr float kBounceBackSeconds = 0.2f;
constexpr const char* kAutoScrollKey = "scrollViewAutoScroll";
constexpr float kEdgeTolerance = 0.01f;
} // namespace

ScrollView* ScrollView::create()
{
    return createAutoreleased<ScrollView>();
}

bool ScrollView::init()
{
    if (!Widget::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    m_Inner = Layout::create();
    // The qualified call is needed: ScrollView's own addChild would add m_Inner to itself.
    Node::addChild(m_Inner, 0);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    // m_Inner is null until init has made it, so an earlier size change touches the view only.
    // Later ones refit the content to be at least as large as the view.
    if (m_Inner)
        setInnerContainerSize(m_Inner->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size)
{
    const Size& view = getContentSize();
    const Size old = m_Inner->getContentSize();
    const Size fitted(std::max(size.width, view.width), std::max(size.height, view.height));
    // Keep the content's top where it was relative to the view's top.
    const float topGap = view.height - (m_Inner->getPositionY() + old.height);
    m_Inner->setContentSize(fitted);
    // With a view height of 300 and content of 500 at y = -200 the gap is 0, so growing to 800
    // gives y = -500 and the top stays in place.
    Vec2 position(m_Inner->getPositionX(), view.height - fitted.height - topGap);
    m_Inner->setPosition(clampOffset(position));
}

const Size& ScrollView::getInnerContainerSize() const
{
    return m_Inner->getContentSize();
}

const Vec2& ScrollView::getInnerContainerPosition() const
{
    return m_Inner->getPosition();
}

Vec2 ScrollView::getMinOffset() const
{
    const Size& view = getContentSize();
    const Size& inner = m_Inner->getContentSize();
    // A view 300 high over content 1000 high gives -700; content that fits gives 0, which leaves
    // no range to scroll.
    return Vec2(std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height));
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const
{
    const Vec2 min = getMinOffset();
    return Vec2(std::clamp(offset.x, min.x, 0.0f), std::clamp(offset.y, min.y, 0.0f));
}

// Doesn't clamp, so a drag may take the content out of range. An unchanged position fires nothing;
// otherwise an edge event follows each change that ends at or beyond an edge, even if the content
// was already there.
void ScrollView::setInnerContainerPosition(const Vec2& position)
{
    if (position == m_Inner->getPosition())
        return;
    m_Inner->setPosition(position);
    // A callback may drop the last outside reference to the view, and the code below still uses
    // it.
    RefPtr<ScrollView> keep(this);
    fire(EventType::SCROLLING);
    const Vec2 min = getMinOffset();
    if (movesY() && position.y <= min.y + kEdgeTolerance)
        fire(EventType::SCROLL_TO_TOP);
    if (movesY() && position.y >= -kEdgeTolerance)
        fire(EventType::SCROLL_TO_BOTTOM);
    if (movesX() && position.x >= -kEdgeTolerance)
        fire(EventType::SCROLL_TO_LEFT);
    if (movesX() && position.x <= min.x + kEdgeTolerance)
        fire(EventType::SCROLL_TO_RIGHT);
}

float ScrollView::getScrolledPercentVertical() const
{
    const float min = getMinOffset().y;
    // Offset 0 is the bottom, so the share is inverted: with min = -700, y = -525 gives (1 - 0.75)
    // * 100 = 25. Content that fits returns 0, which avoids dividing by zero.
    return min < 0 ? (1 - m_Inner->getPositionY() / min) * 100 : 0;
}

Vec2 ScrollView::offsetForPercent(float percentX, float percentY) const
{
    const Vec2 min = getMinOffset();
    const Vec2 now = m_Inner->getPosition();
    // A negative percentage leaves that axis alone, which is why the callers raise their own
    // argument to at least 0. Horizontally, 25 with min.x = -400 gives -100.
    Vec2 target(percentX < 0 ? now.x : min.x * std::clamp(percentX, 0.0f, 100.0f) / 100,
                percentY < 0 ? now.y : min.y * (1 - std::clamp(percentY, 0.0f, 100.0f) / 100));
    return target;
}

void ScrollView::jumpToTop()
{
    jumpToPercentVertical(0);
}

void ScrollView::jumpToBottom()
{
    jumpToPercentVertical(100);
}

void ScrollView::jumpToPercentVertical(float percent)
{
    stopAutoScroll();
    setInnerContainerPosition(offsetForPercent(-1, std::max(percent, 0.0f)));
}

void ScrollView::jumpToPercentHorizontal(float percent)
{
    stopAutoScroll();
    setInnerContainerPosition(offsetForPercent(std::max(percent, 0.0f), -1));
}

void ScrollView::scrollToTop(float seconds, bool attenuated)
{
    scrollToPercentVertical(0, seconds, attenuated);
}

void ScrollView::scrollToBottom(float seconds, bool attenuated)
{
    scrollToPercentVertical(100, seconds, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated)
{
    startAutoScroll(offsetForPercent(-1, std::max(percent, 0.0f)), seconds, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated)
{
    startAutoScroll(offsetForPercent(std::max(percent, 0.0f), -1), seconds, attenuated);
}

void ScrollView::startAutoScroll(const Vec2& target, float seconds, bool attenuated)
{
    stopAutoScroll();
    // Without a duration the move is a jump, but AUTOSCROLL_ENDED still comes; this also keeps
    // stepAutoScroll from dividing by 0.
    if (seconds <= 0) {
        setInnerContainerPosition(target);
        fire(EventType::AUTOSCROLL_ENDED);
        return;
    }
    m_AutoScrolling = true;
    m_AutoFrom = m_Inner->getPosition();
    m_AutoTo = target;
    m_AutoDuration = seconds;
    m_AutoElapsed = 0;
    m_AutoAttenuated = attenuated;
    schedule([this](float dt) { stepAutoScroll(dt); }, kAutoScrollKey);
}

void ScrollView::stepAutoScroll(float dt)
{
    m_AutoElapsed += dt;
    float t = std::min(1.0f, m_AutoElapsed / m_AutoDuration);
    // The attenuated course starts fast and slows down: t = 0.5 gives 1 - 0.125 = 0.875.
    const float eased = m_AutoAttenuated ? 1 - std::pow(1 - t, 3.0f) : t;
    const bool done = t >= 1;
    RefPtr<ScrollView> keep(this);
    // The last step uses the target itself, so that rounding can't leave the content just short of
    // it.
    setInnerContainerPosition(done ? m_AutoTo : m_AutoFrom + (m_AutoTo - m_AutoFrom) * eased);
    if (done) {
        stopAutoScroll();
        fire(EventType::AUTOSCROLL_ENDED);
    }
}

void ScrollView::stopAutoScroll()
{
    if (m_AutoScrolling) {
        m_AutoScrolling = false;
        unschedule(kAutoScrollKey);
    }
}

void ScrollView::fire(EventType type)
{
    if (m_Callback) {
        // Calls a copy, so that a callback which replaces m_Callback doesn't destroy the function
        // while it runs.
        ccScrollViewCallback callback = m_Callback;
        callback(this, type);
    }
}

bool ScrollView::containsWorldPoint(const Vec2& worldPoint) const
{
    return Node::hitTest(worldPoint);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event)
{
    if (!Widget::onTouchBegan(touch, event))
        return false;
    stopAutoScroll();
    return true;
}

// Both touch points are converted before subtracting, so the content follows the finger in a
// scaled or rotated view too; an axis the view doesn't scroll keeps its offset.
void ScrollView::onTouchMoved(Touch* touch, Event* event)
{
    Widget::onTouchMoved(touch, event);
    // The finger's movement in the view's own space.
    const Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    Vec2 moved = m_Inner->getPosition();
    const Vec2 min = getMinOffset();
    if (movesX())
        moved.x = followFinger(moved.x, delta.x, min.x, 0, m_BounceEnabled);
    if (movesY())
        moved.y = followFinger(moved.y, delta.y, min.y, 0, m_BounceEnabled);
    setInnerContainerPosition(moved);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event)
{
    Widget::onTouchEnded(touch, event);
    releaseDrag();
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event)
{
    Widget::onTouchCancelled(touch, event);
    releaseDrag();
}

void ScrollView::releaseDrag()
{
    const Vec2 now = m_Inner->getPosition();
    const Vec2 inRange = clampOffset(now);
    if (inRange == now)
        return;
    // One event per release, with the vertical axis first. With min.y = -700, a y of -720 is
    // clamped up to -700: the content's top was pulled below the view's top, hence BOUNCE_TOP.
    if (inRange.y > now.y)
        fire(EventType::BOUNCE_TOP);
    else if (inRange.y < now.y)
        fire(EventType::BOUNCE_BOTTOM);
    else if (inRange.x < now.x)
        fire(EventType::BOUNCE_LEFT);
    else
        fire(EventType::BOUNCE_RIGHT);
    startAutoScroll(inRange, kBounceBackSeconds, true);
}

void ScrollView::addChild(Node* child)
{
    m_Inner->addChild(child);
}

void ScrollView::addChild(Node* child, int localZOrder)
{
    m_Inner->addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag)
{
    m_Inner->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name)
{
    m_Inner->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup)
{
    m_Inner->removeChild(child, cleanup);
}

void ScrollView::removeChildByTag(int tag, bool cleanup)
{
    m_Inner->removeChildByTag(tag, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup)
{
    m_Inner->removeAllChildrenWithCleanup(cleanup);
}

Node* ScrollView::getChildByTag(int tag) const
{
    return m_Inner->getChildByTag(tag);
}

const Vector<Node*>& ScrollView::getChildren() const
{
    return m_Inner->getChildren();
}

size_t ScrollView::getChildrenCount() const
{
    return m_Inner->getChildrenCount();
}

std::string ScrollView::getDescription() const
{
    std::string text = Widget::getDescription();
    const Size& inner = m_Inner->getContentSize();
    char line[96];
    std::snprintf(line, sizeof line, "inner=(%gx%g) offset=(%g,%g)", static_cast<double>(inner.width),
                  static_cast<double>(inner.height), static_cast<double>(m_Inner->getPositionX()),
                  static_cast<double>(m_Inner->getPositionY()));
    return line + (text.empty() ? "" : " " + text);
}

bool ScrollView::interceptsDrag(const Vec2& movement) const
{
    // Movement counts only on an axis the view scrolls, so a vertical-only view doesn't intercept
    // a sideways drag. The movement must exceed kDragSlop; exactly that distance isn't enough.
    return isTouchEnabled() && isEnabled() &&
           ((movesY() && std::abs(movement.y) > kDragSlop) || (movesX() && std::abs(movement.x) > kDragSlop));
}

} // namespace engine
