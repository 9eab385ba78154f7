#pragma once

// A slider that remembers the phase of the last touch on it, so the settings screen can act
// only when the finger is lifted, and reports the value once more when the touch ends.

#include "engine/Slider.h"

class SliderEx : public engine::Slider {
public:
    enum ETouchPhase { TouchBegan = 0, TouchMoved = 1, TouchEnded = 2, TouchCancelled = 3, TouchNone = 4 };

    // Null when the slider cannot be initialised.
    static SliderEx* create();

    int getTouchPhase() const { return m_TouchPhase; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

private:
    int m_TouchPhase = TouchNone;
};
