#pragma once

#include "engine/Widget.h"

namespace engine {

class DelegateScrollView;

// What the game hears from a delegate scroll view (and a table view). Empty defaults.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(DelegateScrollView*) {}
    virtual void scrollViewDidZoom(DelegateScrollView*) {}
};

// The scroll view that reports to a delegate (the table view's base): a view of a fixed size
// over one container node, whose position is the content offset. The content size is the
// container's size; the view size is the view's own. The container's anchor is set to its
// bottom-left corner.
//
// setContentOffset moves the container as given (no clamp: the game places short texts above
// the top) and reports scrollViewDidScroll; animated moves are immediate. A drag moves the
// container with the finger along the direction, past the edges at half speed when bounceable;
// when it lifts, a container out of range is put back at the nearest edge (reported too).
// The delegate is not retained: whoever sets it clears it before going away.
class DelegateScrollView : public Widget, public ClipsChildren {
public:
    enum class Direction { NONE = -1, HORIZONTAL = 0, VERTICAL = 1, BOTH = 2 };

    static DelegateScrollView* create(const Size& viewSize, Node* container = nullptr);
    virtual bool initWithViewSize(const Size& viewSize, Node* container = nullptr);

    void setDelegate(ScrollViewDelegate* delegate) { m_Delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return m_Delegate; }
    void setDirection(Direction direction) { m_Direction = direction; }
    Direction getDirection() const { return m_Direction; }
    void setBounceable(bool bounceable) { m_Bounceable = bounceable; }
    bool isBounceable() const { return m_Bounceable; }

    void setViewSize(const Size& size) { m_ViewSize = size; }
    const Size& getViewSize() const { return m_ViewSize; }
    void setContainer(Node* container);
    Node* getContainer() const { return m_Container; }
    // The container's size.
    void setContentSize(const Size& size) override;
    const Size& getContentSize() const override;

    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return Vec2::ZERO; }
    // The offset nearest to `offset` that a drag can leave (no bounce).
    Vec2 clampOffset(const Vec2& offset) const;
    bool isDragging() const { return m_Dragging; }

    bool hitTest(const Vec2& worldPoint) const override;
    bool containsWorldPoint(const Vec2& worldPoint) const override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    std::string getDescription() const override;

    DelegateScrollView() = default;

protected:
    bool interceptsDrag(const Vec2& movement) const override;
    // Runs after every move of the container, before the delegate hears of it.
    virtual void containerMoved() {}
    // Distance the finger travelled since the touch began, in the view's space.
    float getDragDistance() const { return m_DragDistance; }

private:
    void relocate();

    ScrollViewDelegate* m_Delegate = nullptr;
    Node* m_Container = nullptr; // a child
    Size m_ViewSize;
    Direction m_Direction = Direction::BOTH;
    bool m_Bounceable = true;
    bool m_Dragging = false;
    float m_DragDistance = 0;
};

} // namespace engine
