/*
 * Records each touch phase before passing the event to the engine's slider, so a listener that the
 * base handler calls already reads the new phase.
 */
#include "System/SliderEx.h"

SliderEx* SliderEx::create()
{
    auto* slider = new SliderEx();
    if (!slider->init()) {
        delete slider;
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

bool SliderEx::onTouchBegan(engine::Touch* touch, engine::Event* event)
{
    m_TouchPhase = TouchBegan;
    return engine::Slider::onTouchBegan(touch, event);
}

void SliderEx::onTouchMoved(engine::Touch* touch, engine::Event* event)
{
    m_TouchPhase = TouchMoved;
    engine::Slider::onTouchMoved(touch, event);
}

void SliderEx::onTouchEnded(engine::Touch* touch, engine::Event* event)
{
    m_TouchPhase = TouchEnded;
    engine::Slider::onTouchEnded(touch, event);
    // Comes after the base handler; the phase already reads TouchEnded, which sets this report
    // apart from those sent during a drag.
    if (hasEventListener())
        percentChangedEvent();
}

void SliderEx::onTouchCancelled(engine::Touch* touch, engine::Event* event)
{
    m_TouchPhase = TouchCancelled;
    engine::Slider::onTouchCancelled(touch, event);
}
