/*
 * Keeps a gauge's settings in range and holds a reference to its sprite. create goes through
 * initWithSprite to setSprite, which retains the sprite and takes over its size; the destructor
 * gives the reference back.
 */
#include "engine/ProgressTimer.h"

#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
namespace {

float clamp01(float v)
{
    // NaN and both infinities become 0, while finite values are clamped: 1.7 gives 1.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite)
{
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite)
{
    if (sprite == nullptr || !Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setSprite(sprite);
    return true;
}

ProgressTimer::~ProgressTimer()
{
    if (m_Sprite != nullptr)
        m_Sprite->release();
}

void ProgressTimer::setSprite(Sprite* sprite)
{
    if (sprite == nullptr || sprite == m_Sprite)
        return;
    // The new sprite is retained first, in case releasing the old one drops the last other
    // reference to it.
    sprite->retain();
    if (m_Sprite != nullptr)
        m_Sprite->release();
    m_Sprite = sprite;
    // The size is read only here; passing the same sprite again returns early and does not refresh
    // it.
    setContentSize(sprite->getContentSize());
}

void ProgressTimer::setMidpoint(const Vec2& midpoint)
{
    m_Midpoint = Vec2(clamp01(midpoint.x), clamp01(midpoint.y));
}

void ProgressTimer::setBarChangeRate(const Vec2& rate)
{
    m_BarChangeRate = Vec2(clamp01(rate.x), clamp01(rate.y));
}

void ProgressTimer::setPercentage(float percentage)
{
    m_Percentage = std::isfinite(percentage) ? std::clamp(percentage, 0.0f, 100.0f) : 0.0f;
}

std::string ProgressTimer::getDescription() const
{
    std::string text = Node::getDescription();
    text += (text.empty() ? "" : " ") + std::string("percent=") + std::to_string(m_Percentage);
    return text;
}

} // namespace engine
