#pragma once

#include "engine/Widget.h"

#include <functional>
#include <sys/types.h>

namespace engine {

class Layout;

// A horizontal page view: layout pages side by side, one page of the view's size shown at a
// time. Touch is on from creation.
//
// Page-turn event (TURNING): fired once when a turn ends, whether or not the page changed,
// so that the game's handler compares the current page with what it showed:
//   - scrollToPage(i) shows page i at once (the current page index reads i immediately) and
//     fires the event in the view's next frame (the end of the turn), never inside the call:
//     the game scrolls while it is still building the strip the handler updates. Several
//     calls before that frame fire one event.
//   - a drag moves the pages with the finger; when it lifts, a drag of more than a quarter of
//     the view's width turns one page that way (never past the first or last), and the event
//     fires then. A touch that did not move turns nothing and fires nothing.
class PageView : public Widget, public ClipsChildren {
public:
    enum class EventType { TURNING = 0 };
    using ccPageViewCallback = std::function<void(Ref* sender, EventType type)>;

    static PageView* create();
    bool init() override;

    void addPage(Layout* page);
    void insertPage(Layout* page, int index);
    void removePage(Layout* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    const Vector<Layout*>& getPages() const { return m_Pages; }
    Layout* getPage(ssize_t index) const;

    void scrollToPage(ssize_t index);
    ssize_t getCurrentPageIndex() const { return m_CurrentPage; }
    ssize_t getCurPageIndex() const { return m_CurrentPage; }
    // Shows page i and fires the event at once, as a finger's swipe to it does on release.
    void turnToPage(ssize_t index);

    void addEventListener(const ccPageViewCallback& callback) { m_Callback = callback; }
    bool isTurnEventPending() const { return m_TurnPending; }

    void setContentSize(const Size& size) override;
    bool containsWorldPoint(const Vec2& worldPoint) const override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    std::string getDescription() const override;

    PageView() = default;

protected:
    bool interceptsDrag(const Vec2& movement) const override;

private:
    void layoutPages(float dragOffset = 0);
    void showPage(ssize_t index);
    void fireTurning();
    void releaseDrag(bool turn);

    Vector<Layout*> m_Pages; // also children
    ssize_t m_CurrentPage = 0;
    ccPageViewCallback m_Callback;
    bool m_TurnPending = false;
    float m_DragOffset = 0;
    bool m_Dragging = false;
};

} // namespace engine
