#include "engine/DelegateScrollView.h"

#include "engine/Touch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

DelegateScrollView* DelegateScrollView::create(const Size& viewSize, Node* container)
{
    auto* view = new DelegateScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool DelegateScrollView::initWithViewSize(const Size& viewSize, Node* container)
{
    if (!Widget::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    m_viewSize = viewSize;
    setContainer(container ? container : Node::create());
    setTouchEnabled(true);
    return true;
}

void DelegateScrollView::setContainer(Node* container)
{
    if (!container || container == m_container) {
        return;
    }
    if (m_container) {
        Node::removeChild(m_container, true);
    }
    m_container = container;
    container->setIgnoreAnchorPointForPosition(false);
    container->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    container->setPosition(Vec2::ZERO);
    addChild(container);
}

void DelegateScrollView::setContentSize(const Size& size)
{
    if (m_container) {
        m_container->setContentSize(size);
    }
}

const Size& DelegateScrollView::getContentSize() const
{
    return m_container ? m_container->getContentSize() : Size::ZERO;
}

Vec2 DelegateScrollView::minContainerOffset() const
{
    const Size& content = getContentSize();
    const float sx = m_container ? m_container->getScaleX() : 1;
    const float sy = m_container ? m_container->getScaleY() : 1;
    return Vec2(m_viewSize.width - content.width * sx, m_viewSize.height - content.height * sy);
}

Vec2 DelegateScrollView::clampOffset(const Vec2& offset) const
{
    const Vec2 min = minContainerOffset();
    return Vec2(std::clamp(offset.x, std::min(min.x, 0.0f), 0.0f), std::clamp(offset.y, std::min(min.y, 0.0f), 0.0f));
}

void DelegateScrollView::setContentOffset(const Vec2& offset, bool)
{
    RefPtr<DelegateScrollView> keep(this);
    m_container->setPosition(offset);
    containerMoved();
    if (m_delegate) {
        m_delegate->scrollViewDidScroll(this);
    }
}

Vec2 DelegateScrollView::getContentOffset() const
{
    return m_container->getPosition();
}

bool DelegateScrollView::containsWorldPoint(const Vec2& worldPoint) const
{
    if (!isVisibleInTree() || m_viewSize.width <= 0 || m_viewSize.height <= 0) {
        return false;
    }
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, m_viewSize.width, m_viewSize.height).containsPoint(local);
}

bool DelegateScrollView::hitTest(const Vec2& worldPoint) const
{
    return containsWorldPoint(worldPoint) && isInsideClippingAncestors(this, worldPoint);
}

bool DelegateScrollView::onTouchBegan(Touch* touch, Event* event)
{
    if (!Widget::onTouchBegan(touch, event)) {
        return false;
    }
    m_dragging = false;
    m_dragDistance = 0;
    return true;
}

void DelegateScrollView::onTouchMoved(Touch* touch, Event* event)
{
    Widget::onTouchMoved(touch, event);
    const Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    m_dragDistance += delta.length();
    if (m_direction == Direction::NONE || (delta.x == 0 && delta.y == 0)) {
        return;
    }
    m_dragging = true;
    const Vec2 min = minContainerOffset();
    Vec2 next = getContentOffset();
    if (m_direction != Direction::VERTICAL) {
        next.x = followFinger(next.x, delta.x, std::min(min.x, 0.0f), 0, m_bounceable);
    }
    if (m_direction != Direction::HORIZONTAL) {
        next.y = followFinger(next.y, delta.y, std::min(min.y, 0.0f), 0, m_bounceable);
    }
    setContentOffset(next);
}

void DelegateScrollView::onTouchEnded(Touch* touch, Event* event)
{
    Widget::onTouchEnded(touch, event);
    relocate();
}

void DelegateScrollView::onTouchCancelled(Touch* touch, Event* event)
{
    Widget::onTouchCancelled(touch, event);
    relocate();
}

void DelegateScrollView::relocate()
{
    m_dragging = false;
    const Vec2 now = getContentOffset();
    if (const Vec2 inRange = clampOffset(now); !(inRange == now)) {
        setContentOffset(inRange);
    }
}

std::string DelegateScrollView::getDescription() const
{
    std::string text = Widget::getDescription();
    const Vec2 offset = getContentOffset();
    char line[64];
    std::snprintf(line, sizeof line, "offset=(%g,%g)", static_cast<double>(offset.x), static_cast<double>(offset.y));
    return line + (text.empty() ? "" : " " + text);
}

bool DelegateScrollView::interceptsDrag(const Vec2& movement) const
{
    if (!isTouchEnabled() || !isEnabled()) {
        return false;
    }
    const bool vertical = m_direction == Direction::VERTICAL || m_direction == Direction::BOTH;
    const bool horizontal = m_direction == Direction::HORIZONTAL || m_direction == Direction::BOTH;
    return (vertical && std::abs(movement.y) > kDragSlop) || (horizontal && std::abs(movement.x) > kDragSlop);
}

} // namespace engine
