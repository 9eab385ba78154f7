/*
 * Shows one page of a horizontal strip at a time by moving the pages, not the view. Turns asked
 * for in code and finger drags meet in showPage, which clamps the index and clears the drag, while
 * fireTurning tells the listener. A touch runs from onTouchBegan through onTouchMoved to
 * releaseDrag, with m_DragOffset and m_Dragging as its state. A page is held both in m_Pages and
 * as a child, so the two must change together.
 */
#include "engine/PageView.h"

#include "engine/Layout.h"
#include "engine/Touch.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {
constexpr const char* kTurnEventKey = "pageViewTurnEvent";
}

PageView* PageView::create()
{
    return createAutoreleased<PageView>();
}

bool PageView::init()
{
    if (!Widget::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    setTouchEnabled(true);
    return true;
}

void PageView::addPage(Layout* page)
{
    insertPage(page, static_cast<int>(m_Pages.size()));
}

// A page that already has a parent is refused. An index out of range is clamped, so -1 inserts at
// the front.
void PageView::insertPage(Layout* page, int index)
{
    if (!page || m_Pages.contains(page) || page->getParent())
        return;
    index = std::clamp(index, 0, static_cast<int>(m_Pages.size()));
    m_Pages.insert(static_cast<size_t>(index), page);
    page->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    page->setContentSize(getContentSize());
    addChild(page);
    layoutPages();
}

void PageView::removePage(Layout* page)
{
    if (!page || !m_Pages.contains(page))
        return;
    // Keeps the page alive until the method ends, since the list and the parent may hold its last
    // references.
    RefPtr<Layout> keep(page);
    m_Pages.eraseObject(page);
    removeChild(page, true);
    // With three pages and index 2, removing one leaves index 1. For an emptied list the inner max
    // keeps the upper bound at 0 instead of -1.
    m_CurrentPage =
        std::clamp<ssize_t>(m_CurrentPage, 0, std::max<ssize_t>(0, static_cast<ssize_t>(m_Pages.size()) - 1));
    layoutPages();
}

void PageView::removePageAtIndex(ssize_t index)
{
    removePage(getPage(index));
}

void PageView::removeAllPages()
{
    Vector<Layout*> pages;
    // Swapped out first, so code run by a removal sees an empty list and cannot change the one
    // being walked.
    pages.swap(m_Pages);
    for (Layout* page : pages)
        removeChild(page, true);
    m_CurrentPage = 0;
}

Layout* PageView::getPage(ssize_t index) const
{
    if (index < 0 || index >= static_cast<ssize_t>(m_Pages.size()))
        return nullptr;
    return m_Pages[static_cast<size_t>(index)];
}

void PageView::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    for (Layout* page : m_Pages)
        page->setContentSize(size);
    layoutPages();
}

void PageView::layoutPages(float dragOffset)
{
    const float width = getContentSize().width;
    for (size_t i = 0; i < m_Pages.size(); ++i) {
        // At width 400 with page 1 current and a drag of -50, page 2 sits at x 350.
        const float x = (static_cast<float>(i) - static_cast<float>(m_CurrentPage)) * width + dragOffset;
        m_Pages[i]->setPosition(Vec2(x, 0));
    }
}

void PageView::showPage(ssize_t index)
{
    if (m_Pages.empty())
        return;
    // Relies on the empty check above, because clamp is undefined when its upper bound is below
    // the lower one.
    m_CurrentPage = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(m_Pages.size()) - 1);
    m_DragOffset = 0;
    layoutPages();
}

void PageView::scrollToPage(ssize_t index)
{
    if (m_Pages.empty())
        return;
    showPage(index);
    m_TurnPending = true;
    scheduleOnce(
        [this](float) {
            // Cleared before the event, so a handler that scrolls again leaves the flag set for
            // its own turn.
            m_TurnPending = false;
            fireTurning();
        },
        0, kTurnEventKey);
}

void PageView::turnToPage(ssize_t index)
{
    if (m_Pages.empty())
        return;
    showPage(index);
    fireTurning();
}

void PageView::fireTurning()
{
    if (m_Callback) {
        // The handler may release this view or replace the listener, so the call runs with the
        // view held and on a copy of the function.
        RefPtr<PageView> keep(this);
        ccPageViewCallback callback = m_Callback;
        callback(this, EventType::TURNING);
    }
}

bool PageView::containsWorldPoint(const Vec2& worldPoint) const
{
    return Node::hitTest(worldPoint);
}

bool PageView::onTouchBegan(Touch* touch, Event* event)
{
    if (!Widget::onTouchBegan(touch, event))
        return false;
    m_Dragging = false;
    m_DragOffset = 0;
    return true;
}

void PageView::onTouchMoved(Touch* touch, Event* event)
{
    Widget::onTouchMoved(touch, event);
    const float dx = convertToNodeSpace(touch->getLocation()).x - convertToNodeSpace(touch->getPreviousLocation()).x;
    if (dx != 0)
        m_Dragging = true;
    m_DragOffset += dx;
    layoutPages(m_DragOffset);
}

void PageView::onTouchEnded(Touch* touch, Event* event)
{
    Widget::onTouchEnded(touch, event);
    releaseDrag(true);
}

void PageView::onTouchCancelled(Touch* touch, Event* event)
{
    Widget::onTouchCancelled(touch, event);
    releaseDrag(false);
}

// At width 400 the threshold is 100: an offset of -120 goes to the next page, while -100 stays. A
// target past either end is left to showPage's clamp.
void PageView::releaseDrag(bool turn)
{
    if (!m_Dragging) {
        layoutPages();
        return;
    }
    m_Dragging = false;
    const float threshold = getContentSize().width / 4;
    ssize_t target = m_CurrentPage;
    if (turn && m_DragOffset < -threshold)
        ++target;
    else if (turn && m_DragOffset > threshold)
        --target;
    showPage(target);
    if (turn)
        fireTurning();
}

std::string PageView::getDescription() const
{
    std::string text = Widget::getDescription();
    return "page=" + std::to_string(m_CurrentPage) + "/" + std::to_string(m_Pages.size()) +
           (text.empty() ? "" : " " + text);
}

bool PageView::interceptsDrag(const Vec2& movement) const
{
    return isTouchEnabled() && isEnabled() && std::abs(movement.x) > kDragSlop;
}

} // namespace engine
