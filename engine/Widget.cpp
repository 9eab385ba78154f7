/*
 * Turns touches from the event dispatcher into highlight changes and callbacks, and lets an
 * enclosing scroll container take over a drag. The listener's calls go through listenerBegan,
 * listenerMoved and listenerFinished, which pass the touch to the widget's own virtual handlers
 * or, after a handover, to the container's. wouldClaim() is the shared test for taking a finger,
 * used for the widget, the listener's probe and the container. The handover state is reset when a
 * touch begins or finishes and when the widget leaves the stage.
 */
#include "engine/Widget.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Starts at the parent, so a clipping node's own view isn't tested for itself. With nested
// containers one miss is enough to fail; a null or parentless node passes.
bool isInsideClippingAncestors(const Node* node, const Vec2& worldPoint)
{
    for (const Node* parent = node ? node->getParent() : nullptr; parent; parent = parent->getParent())
        if (const auto* clip = dynamic_cast<const ClipsChildren*>(parent);
            clip && !clip->containsWorldPoint(worldPoint))
            return false;
    return true;
}

float followFinger(float now, float delta, float lo, float hi, bool bounce)
{
    // std::clamp needs lo <= hi.
    if (!bounce)
        return std::clamp(now + delta, lo, hi);
    const float direction = delta < 0 ? -1.0f : 1.0f;
    float finger = std::abs(delta);
    float position = now;
    // Spends the finger's travel stretch by stretch, changing speed at each edge. With lo 0, hi
    // 100, now 90 and delta 30, the first 10 reach the edge at full speed and the other 20 count
    // half, giving 110. From 110 a delta of -30 uses 20 to get back to 100 and 10 at full speed,
    // giving 90 again.
    while (finger > 0) {
        // An edge counts as inside only for motion into the range, so leaving hi is slow and
        // returning from it is fast.
        const bool inside = direction > 0 ? position >= lo && position < hi : position > lo && position <= hi;
        const float speed = inside ? 1.0f : 0.5f;
        // The next edge ahead, if any.
        float edge = direction > 0 ? (position < lo   ? lo
                                      : position < hi ? hi
                                                      : position)
                                   : (position > hi   ? hi
                                      : position > lo ? lo
                                                      : position);
        const float room = std::abs(edge - position);
        // Zero room means no edge lies ahead, so the rest of the travel is used at one speed.
        if (room == 0 || finger * speed <= room)
            return position + direction * finger * speed;
        position = edge;
        finger -= room / speed;
    }
    return position;
}

Widget* Widget::create()
{
    return createAutoreleased<Widget>();
}

bool Widget::init()
{
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

Widget::~Widget()
{
    // The listener's lambdas hold a raw this, so they must not outlive the widget.
    unregisterListener();
}

void Widget::setTouchEnabled(bool enabled)
{
    if (enabled == m_TouchEnabled)
        return;
    m_TouchEnabled = enabled;
    // Off stage only the flag changes; onEnter() registers the listener later.
    if (enabled && isRunning()) {
        registerListener();
    } else if (!enabled) {
        unregisterListener();
        m_Highlighted = false;
    }
}

void Widget::setEnabled(bool enabled)
{
    m_Enabled = enabled;
    // Written directly and not through setHighlighted(), so onStateChanged() runs once per call.
    if (!enabled)
        m_Highlighted = false;
    onStateChanged();
}

void Widget::setBright(bool bright)
{
    m_Bright = bright;
    onStateChanged();
}

void Widget::setHighlighted(bool highlighted)
{
    m_Highlighted = highlighted;
    onStateChanged();
}

void Widget::setSwallowTouches(bool swallow)
{
    m_SwallowTouches = swallow;
    // A current listener is updated at once; a later one gets the stored value in
    // registerListener().
    if (m_Listener)
        m_Listener->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& worldPoint) const
{
    return Node::hitTest(worldPoint) && isInsideClippingAncestors(this, worldPoint);
}

bool Widget::isEnabledInTree() const
{
    // Starts with the widget itself; ancestors that are not widgets are passed over.
    for (const Node* node = this; node; node = node->getParent())
        if (const auto* widget = dynamic_cast<const Widget*>(node); widget && !widget->m_Enabled)
            return false;
    return true;
}

bool Widget::wouldClaim(const Vec2& worldPoint) const
{
    return m_TouchEnabled && isRunning() && isEnabledInTree() && hitTest(worldPoint);
}

bool Widget::onTouchBegan(Touch* touch, Event*)
{
    if (!wouldClaim(touch->getLocation()))
        return false;
    m_TouchBeganPosition = touch->getLocation();
    setHighlighted(true);
    fireTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*)
{
    m_TouchMovePosition = touch->getLocation();
    setHighlighted(m_Enabled && hitTest(m_TouchMovePosition));
    fireTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event*)
{
    RefPtr<Widget> keep(this);
    m_TouchEndPosition = touch->getLocation();
    const bool inside = m_Enabled && hitTest(m_TouchEndPosition);
    setHighlighted(false);
    // A finger lifted off the widget reports CANCELED even though the touch itself ended normally,
    // so ENDED can be read as a click.
    fireTouchEvent(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch*, Event*)
{
    RefPtr<Widget> keep(this);
    setHighlighted(false);
    fireTouchEvent(TouchEventType::CANCELED);
}

void Widget::fireTouchEvent(TouchEventType type)
{
    if (!m_TouchCallback)
        return;
    // The callback may remove the widget; both it and the callback live until it returns.
    RefPtr<Widget> keep(this);
    // A copy, because the callback may call addTouchEventListener() and overwrite the function
    // that is running.
    ccWidgetTouchCallback callback = m_TouchCallback;
    callback(this, type);
}

void Widget::onEnter()
{
    Node::onEnter();
    if (m_TouchEnabled)
        registerListener();
}

void Widget::onExit()
{
    m_Highlighted = false;
    m_DragParent.reset(nullptr); // an ancestor: holding it past the touch would keep the subtree alive
    m_DragHandedOver = false;
    Node::onExit();
}

void Widget::cleanup()
{
    // The container holds this widget as a descendant, so a reference back to it would form a
    // cycle that keeps both alive.
    m_DragParent.reset(nullptr);
    Node::cleanup();
}

void Widget::registerListener()
{
    // A listener can be held here yet no longer be registered; that one is released below before a
    // new one is made.
    if (m_Listener && m_Listener->isRegistered())
        return;
    unregisterListener();
    // A fresh listener each time: cleanup drops the old one from the dispatcher.
    m_Listener = EventListenerTouchOneByOne::create();
    // This reference belongs to m_Listener and is paired with the release in unregisterListener().
    m_Listener->retain();
    m_Listener->setSwallowTouches(m_SwallowTouches);
    m_Listener->onTouchBegan = [this](Touch* touch, Event* event) { return listenerBegan(touch, event); };
    m_Listener->onTouchMoved = [this](Touch* touch, Event* event) { listenerMoved(touch, event); };
    m_Listener->onTouchEnded = [this](Touch* touch, Event* event) { listenerFinished(touch, event, true); };
    m_Listener->onTouchCancelled = [this](Touch* touch, Event* event) { listenerFinished(touch, event, false); };
    m_Listener->claimProbe = [this](const Vec2& point) { return wouldClaim(point); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_Listener, this);
}

bool Widget::interceptsDrag(const Vec2&) const
{
    return false;
}

Widget* Widget::findDragParent(const Vec2& worldPoint) const
{
    for (Node* node = getParent(); node; node = node->getParent()) {
        auto* widget = dynamic_cast<Widget*>(node);
        // The nearest clipping widget decides alone: if it wouldn't take the finger, the search
        // ends with null and outer containers are not tried.
        if (widget && dynamic_cast<ClipsChildren*>(node))
            return widget->wouldClaim(worldPoint) ? widget : nullptr;
    }
    return nullptr;
}

bool Widget::listenerBegan(Touch* touch, Event* event)
{
    RefPtr<Widget> keep(this);
    m_DragHandedOver = false;
    m_DragParent.reset(nullptr);
    if (!onTouchBegan(touch, event))
        return false;
    // Looked up once per touch, after the claim; listenerMoved() then asks this same container on
    // each move until a handover.
    m_DragParent.reset(findDragParent(touch->getLocation()));
    return true;
}

void Widget::listenerMoved(Touch* touch, Event* event)
{
    RefPtr<Widget> keep(this);
    // A local reference, since a callback that takes the widget off stage makes onExit() clear
    // m_DragParent while the container is still needed below.
    RefPtr<Widget> parent = m_DragParent;
    if (m_DragHandedOver) {
        if (parent)
            parent->onTouchMoved(touch, event);
        return;
    }
    // The movement is measured from the start of the touch, not from the last move, so slow drags
    // add up until the container accepts them.
    if (parent && parent->interceptsDrag(touch->getLocation() - touch->getStartLocation()) &&
        parent->wouldClaim(touch->getLocation())) {
        // The widget is cancelled before the container begins, so the two don't both track the
        // finger. Setting the flag afterwards matters too: onExit() clears it if the cancel
        // callback removes the widget.
        onTouchCancelled(touch, event);
        m_DragHandedOver = true; // from now on the touch is the container's, or nobody's
        if (!parent->onTouchBegan(touch, event))
            m_DragParent.reset(nullptr);
        return;
    }
    onTouchMoved(touch, event);
}

void Widget::listenerFinished(Touch* touch, Event* event, bool ended)
{
    RefPtr<Widget> keep(this);
    RefPtr<Widget> parent = m_DragParent;
    const bool handedOver = m_DragHandedOver;
    // The state is cleared before the handler runs, since its callback may remove the widget; the
    // locals carry what the rest of this call needs.
    m_DragParent.reset(nullptr);
    m_DragHandedOver = false;
    Widget* target = handedOver ? parent.get() : this;
    if (!target)
        return;
    if (ended)
        target->onTouchEnded(touch, event);
    else
        target->onTouchCancelled(touch, event);
}

void Widget::unregisterListener()
{
    if (!m_Listener)
        return;
    if (m_Listener->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(m_Listener);
    // Drops the reference taken in registerListener(), whether or not the dispatcher still had the
    // listener.
    m_Listener->release();
    m_Listener = nullptr;
}

Size Widget::textureSize(const std::string& name, TextureResType type)
{
    if (name.empty())
        return Size::ZERO;
    if (type == TextureResType::PLIST) {
        // A frame reports its original size; an empty name or a missing picture gives zero in
        // either branch.
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        return frame ? frame->getOriginalSize() : Size::ZERO;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    return texture ? texture->getContentSize() : Size::ZERO;
}

std::string Widget::getDescription() const
{
    std::string text = Node::getDescription();
    // Puts a space only between words: an empty base text with a disabled, dim widget gives
    // "disabled dim".
    auto add = [&text](const char* word) { text += (text.empty() ? "" : " ") + std::string(word); };
    if (!m_Enabled)
        add("disabled");
    if (!m_Bright)
        add("dim");
    if (m_Highlighted)
        add("pressed");
    return text;
}

} // namespace engine
