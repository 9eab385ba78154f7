#pragma once

#include "engine/Widget.h"

#include <functional>
#include <string>

namespace engine {

// A horizontal slider: a bar, a ball (normal, pressed, disabled) and a progress bar, with a
// percent from 0 to 100 (clamped). The content size is the bar picture's size. Touch is on
// from creation.
//
// A touch that begins on the bar sets the percent from the finger's x along the bar
// (0 at the left edge, 100 at the right, rounded) and reports ON_PERCENTAGE_CHANGED; every
// move does the same (the x clamped to the bar); ended and cancelled report nothing. A
// subclass may override the four touch handlers, run the base handling and report the event
// itself through percentChangedEvent().
class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED = 0 };
    using ccSliderCallback = std::function<void(Ref* sender, EventType type)>;

    static Slider* create();
    bool init() override;

    void loadBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getBarTextureName() const { return m_Bar; }
    const std::string& getBallNormalTextureName() const { return m_BallNormal; }
    const std::string& getBallPressedTextureName() const { return m_BallPressed; }
    const std::string& getBallDisabledTextureName() const { return m_BallDisabled; }
    const std::string& getProgressBarTextureName() const { return m_Progress; }

    void setPercent(int percent);
    int getPercent() const { return m_Percent; }
    // The percent a finger at the world point would set.
    int percentForWorldPoint(const Vec2& worldPoint) const;
    // The world point of the ball's centre for a percent.
    Vec2 worldPointForPercent(int percent) const;

    void addEventListener(const ccSliderCallback& callback) { m_Callback = callback; }
    bool hasEventListener() const { return static_cast<bool>(m_Callback); }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    std::string getDescription() const override;

    Slider() = default;

protected:
    void percentChangedEvent(EventType type = EventType::ON_PERCENTAGE_CHANGED);

private:
    std::string m_Bar;
    std::string m_BallNormal;
    std::string m_BallPressed;
    std::string m_BallDisabled;
    std::string m_Progress;
    int m_Percent = 0;
    ccSliderCallback m_Callback;
};

} // namespace engine
