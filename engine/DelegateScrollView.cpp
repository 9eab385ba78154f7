/*
 * Moves one container node behind a view of fixed size and tells a delegate about it. A touch move
 * turns the finger's step into a new offset for setContentOffset, and the end or cancel of the
 * touch brings the container back into range through clampOffset. The offset is the container's
 * position, so 0 lines up the bottom-left corners and negative values show content further up or
 * right. Setting and reading the offset need a container, which initWithViewSize provides before
 * create returns the view.
 */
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
    if (!Widget::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    m_ViewSize = viewSize;
    setContainer(container ? container : Node::create());
    setTouchEnabled(true);
    return true;
}

void DelegateScrollView::setContainer(Node* container)
{
    if (!container || container == m_Container)
        return;
    // The qualified call bypasses overrides of removeChild. It may free the old node, so
    // m_Container is overwritten right after.
    if (m_Container)
        Node::removeChild(m_Container, true);
    m_Container = container;
    container->setIgnoreAnchorPointForPosition(false);
    container->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    container->setPosition(Vec2::ZERO);
    addChild(container);
}

void DelegateScrollView::setContentSize(const Size& size)
{
    if (m_Container)
        m_Container->setContentSize(size);
}

const Size& DelegateScrollView::getContentSize() const
{
    return m_Container ? m_Container->getContentSize() : Size::ZERO;
}

Vec2 DelegateScrollView::minContainerOffset() const
{
    const Size& content = getContentSize();
    const float sx = m_Container ? m_Container->getScaleX() : 1;
    const float sy = m_Container ? m_Container->getScaleY() : 1;
    // A view 400 high over content 1000 high at scale 1 gives -600; content only 300 high gives
    // +100.
    return Vec2(m_ViewSize.width - content.width * sx, m_ViewSize.height - content.height * sy);
}

Vec2 DelegateScrollView::clampOffset(const Vec2& offset) const
{
    // Content smaller than the view has a positive minimum, which std::min lowers to 0. The range
    // is then just 0, and std::clamp does not get a lower bound above its upper one, which would
    // be undefined.
    const Vec2 min = minContainerOffset();
    return Vec2(std::clamp(offset.x, std::min(min.x, 0.0f), 0.0f), std::clamp(offset.y, std::min(min.y, 0.0f), 0.0f));
}

void DelegateScrollView::setContentOffset(const Vec2& offset, bool)
{
    // Keeps the view alive until the return, even if the delegate lets go of it.
    RefPtr<DelegateScrollView> keep(this);
    m_Container->setPosition(offset);
    containerMoved();
    if (m_Delegate)
        m_Delegate->scrollViewDidScroll(this);
}

Vec2 DelegateScrollView::getContentOffset() const
{
    return m_Container->getPosition();
}

bool DelegateScrollView::containsWorldPoint(const Vec2& worldPoint) const
{
    if (!isVisibleInTree() || m_ViewSize.width <= 0 || m_ViewSize.height <= 0)
        return false;
    const Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0, 0, m_ViewSize.width, m_ViewSize.height).containsPoint(local);
}

bool DelegateScrollView::hitTest(const Vec2& worldPoint) const
{
    // A point inside the view's own rectangle is still no hit where a clipping ancestor cuts it
    // off.
    return containsWorldPoint(worldPoint) && isInsideClippingAncestors(this, worldPoint);
}

bool DelegateScrollView::onTouchBegan(Touch* touch, Event* event)
{
    if (!Widget::onTouchBegan(touch, event))
        return false;
    m_Dragging = false;
    m_DragDistance = 0;
    return true;
}

void DelegateScrollView::onTouchMoved(Touch* touch, Event* event)
{
    Widget::onTouchMoved(touch, event);
    // Both points are converted before subtracting, so the view's own scale drops out: at scale 2
    // a finger step of 10 moves the container by 5.
    const Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    // Adds up the path, not the net shift: 10 up and 10 back down count as 20.
    m_DragDistance += delta.length();
    if (m_Direction == Direction::NONE || (delta.x == 0 && delta.y == 0))
        return;
    m_Dragging = true;
    const Vec2 min = minContainerOffset();
    Vec2 next = getContentOffset();
    if (m_Direction != Direction::VERTICAL)
        next.x = followFinger(next.x, delta.x, std::min(min.x, 0.0f), 0, m_Bounceable);
    if (m_Direction != Direction::HORIZONTAL)
        next.y = followFinger(next.y, delta.y, std::min(min.y, 0.0f), 0, m_Bounceable);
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
    m_Dragging = false;
    const Vec2 now = getContentOffset();
    // A container already in range is left alone, so the delegate gets no extra report when the
    // finger lifts.
    if (const Vec2 inRange = clampOffset(now); !(inRange == now))
        setContentOffset(inRange);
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
    if (!isTouchEnabled() || !isEnabled())
        return false;
    const bool vertical = m_Direction == Direction::VERTICAL || m_Direction == Direction::BOTH;
    const bool horizontal = m_Direction == Direction::HORIZONTAL || m_Direction == Direction::BOTH;
    // Only movement along an allowed axis counts, so a sideways drag over a vertical view is not
    // claimed.
    return (vertical && std::abs(movement.y) > kDragSlop) || (horizontal && std::abs(movement.x) > kDragSlop);
}

} // namespace engine
