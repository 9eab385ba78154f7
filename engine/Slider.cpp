/*
 * Turns a finger's position along the bar into a whole percent and tells one listener about it.
 * The touch handlers let the base widget act first; on a begin or move they then map the point to
 * a percent, store it and fire the callback. Loading a bar picture sets the content size, which
 * the mapping between points and percents depends on.
 */
#include "engine/Slider.h"

#include "engine/Touch.h"

#include <algorithm>
#include <cmath>

namespace engine {

Slider* Slider::create()
{
    return createAutoreleased<Slider>();
}

bool Slider::init()
{
    if (!Widget::init())
        return false;
    setTouchEnabled(true);
    return true;
}

void Slider::loadBarTexture(const std::string& name, TextureResType type)
{
    m_Bar = name;
    setContentSize(textureSize(name, type));
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType type)
{
    m_BallNormal = normal;
    m_BallPressed = pressed;
    m_BallDisabled = disabled;
    for (const std::string* name : {&normal, &pressed, &disabled})
        textureSize(*name, type); // a missing picture is logged by its cache
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType type)
{
    m_Progress = name;
    textureSize(name, type);
}

void Slider::setPercent(int percent)
{
    // Storing a percent does not call the listener; the touch handlers do that themselves.
    m_Percent = std::clamp(percent, 0, 100);
}

int Slider::percentForWorldPoint(const Vec2& worldPoint) const
{
    const float width = getContentSize().width;
    // With no width to measure along, the current percent stays, which also avoids a division by
    // zero.
    if (width <= 0)
        return m_Percent;
    const float x = convertToNodeSpace(worldPoint).x;
    // On a bar 200 wide, x = 50 gives 25, while x = -10 gives -5 and ends at 0.
    return std::clamp(static_cast<int>(std::lround(x / width * 100)), 0, 100);
}

Vec2 Slider::worldPointForPercent(int percent) const
{
    const Size& size = getContentSize();
    return convertToWorldSpace(
        Vec2(size.width * static_cast<float>(std::clamp(percent, 0, 100)) / 100, size.height / 2));
}

bool Slider::onTouchBegan(Touch* touch, Event* event)
{
    if (!Widget::onTouchBegan(touch, event))
        return false;
    setPercent(percentForWorldPoint(touch->getLocation()));
    percentChangedEvent();
    return true;
}

void Slider::onTouchMoved(Touch* touch, Event* event)
{
    Widget::onTouchMoved(touch, event);
    if (!isEnabled())
        return; // disabled while the finger was on it
    setPercent(percentForWorldPoint(touch->getLocation()));
    percentChangedEvent();
}

void Slider::onTouchEnded(Touch* touch, Event* event)
{
    Widget::onTouchEnded(touch, event);
}

void Slider::onTouchCancelled(Touch* touch, Event* event)
{
    Widget::onTouchCancelled(touch, event);
}

void Slider::percentChangedEvent(EventType type)
{
    if (!m_Callback)
        return;
    // The listener may drop the last reference to this slider or set another listener; the held
    // reference and the copied function both last until the call returns.
    RefPtr<Slider> keep(this);
    ccSliderCallback callback = m_Callback;
    callback(this, type);
}

std::string Slider::getDescription() const
{
    std::string text = Widget::getDescription();
    return "percent=" + std::to_string(m_Percent) + (text.empty() ? "" : " ") + text;
}

} // namespace engine
