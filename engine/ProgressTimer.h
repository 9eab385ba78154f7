#pragma once

#include "engine/Node.h"

namespace engine {

class Sprite;

// A gauge over a sprite: the share of the picture shown (0 to 100 %), as a bar growing from
// the midpoint along the change rate, or radially. Headless it keeps the settings; the content
// size is the sprite's. Anchor at the centre.
class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // Null without a sprite.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);
    ~ProgressTimer() override;

    Sprite* getSprite() const { return m_Sprite; }
    void setSprite(Sprite* sprite);

    void setType(Type type) { m_Type = type; }
    Type getType() const { return m_Type; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return m_Midpoint; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return m_BarChangeRate; }
    void setReverseDirection(bool reverse) { m_Reverse = reverse; }
    bool isReverseDirection() const { return m_Reverse; }

    // Clamped into 0 to 100.
    void setPercentage(float percentage);
    float getPercentage() const { return m_Percentage; }

    std::string getDescription() const override;

    ProgressTimer() = default;

private:
    Sprite* m_Sprite = nullptr; // retained
    Type m_Type = Type::Radial;
    Vec2 m_Midpoint{0.5f, 0.5f};
    Vec2 m_BarChangeRate{1, 1};
    bool m_Reverse = false;
    float m_Percentage = 0;
};

} // namespace engine
