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
    if (!Widget::init()) {
        return false;
    }
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    setTouchEnabled(true);
    return true;
}

void PageView::addPage(Layout* page)
{
    insertPage(page, static_cast<int>(m_pages.size()));
}

void PageView::insertPage(Layout* page, int index)
{
    if (!page || m_pages.contains(page) || page->getParent()) {
        return;
    }
    index = std::clamp(index, 0, static_cast<int>(m_pages.size()));
    m_pages.insert(static_cast<size_t>(index), page);
    page->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    page->setContentSize(getContentSize());
    addChild(page);
    layoutPages();
}

void PageView::removePage(Layout* page)
{
    if (!page || !m_pages.contains(page)) {
        return;
    }
    RefPtr<Layout> keep(page);
    m_pages.eraseObject(page);
    removeChild(page, true);
    m_currentPage =
        std::clamp<ssize_t>(m_currentPage, 0, std::max<ssize_t>(0, static_cast<ssize_t>(m_pages.size()) - 1));
    layoutPages();
}

void PageView::removePageAtIndex(ssize_t index)
{
    removePage(getPage(index));
}

void PageView::removeAllPages()
{
    Vector<Layout*> pages;
    pages.swap(m_pages);
    for (Layout* page : pages) {
        removeChild(page, true);
    }
    m_currentPage = 0;
}

Layout* PageView::getPage(ssize_t index) const
{
    if (index < 0 || index >= static_cast<ssize_t>(m_pages.size())) {
        return nullptr;
    }
    return m_pages[static_cast<size_t>(index)];
}

void PageView::setContentSize(const Size& size)
{
    Widget::setContentSize(size);
    for (Layout* page : m_pages) {
        page->setContentSize(size);
    }
    layoutPages();
}

void PageView::layoutPages(float dragOffset)
{
    const float width = getContentSize().width;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        const float x = (static_cast<float>(i) - static_cast<float>(m_currentPage)) * width + dragOffset;
        m_pages[i]->setPosition(Vec2(x, 0));
    }
}

void PageView::showPage(ssize_t index)
{
    if (m_pages.empty()) {
        return;
    }
    m_currentPage = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(m_pages.size()) - 1);
    m_dragOffset = 0;
    layoutPages();
}

void PageView::scrollToPage(ssize_t index)
{
    if (m_pages.empty()) {
        return;
    }
    showPage(index);
    m_turnPending = true;
    scheduleOnce(
        [this](float) {
            m_turnPending = false;
            fireTurning();
        },
        0, kTurnEventKey);
}

void PageView::turnToPage(ssize_t index)
{
    if (m_pages.empty()) {
        return;
    }
    showPage(index);
    fireTurning();
}

void PageView::fireTurning()
{
    if (m_callback) {
        RefPtr<PageView> keep(this);
        ccPageViewCallback callback = m_callback;
        callback(this, EventType::TURNING);
    }
}

bool PageView::containsWorldPoint(const Vec2& worldPoint) const
{
    return Node::hitTest(worldPoint);
}

bool PageView::onTouchBegan(Touch* touch, Event* event)
{
    if (!Widget::onTouchBegan(touch, event)) {
        return false;
    }
    m_dragging = false;
    m_dragOffset = 0;
    return true;
}

void PageView::onTouchMoved(Touch* touch, Event* event)
{
    Widget::onTouchMoved(touch, event);
    const float dx = convertToNodeSpace(touch->getLocation()).x - convertToNodeSpace(touch->getPreviousLocation()).x;
    if (dx != 0) {
        m_dragging = true;
    }
    m_dragOffset += dx;
    layoutPages(m_dragOffset);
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

void PageView::releaseDrag(bool turn)
{
    if (!m_dragging) {
        layoutPages();
        return;
    }
    m_dragging = false;
    const float threshold = getContentSize().width / 4;
    ssize_t target = m_currentPage;
    if (turn && m_dragOffset < -threshold) {
        ++target;
    } else if (turn && m_dragOffset > threshold) {
        --target;
    }
    showPage(target);
    if (turn) {
        fireTurning();
    }
}

std::string PageView::getDescription() const
{
    std::string text = Widget::getDescription();
    return "page=" + std::to_string(m_currentPage) + "/" + std::to_string(m_pages.size()) +
           (text.empty() ? "" : " " + text);
}

bool PageView::interceptsDrag(const Vec2& movement) const
{
    return isTouchEnabled() && isEnabled() && std::abs(movement.x) > kDragSlop;
}

} // namespace engine
