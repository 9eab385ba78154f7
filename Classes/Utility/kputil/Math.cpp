/*
 * Turns values of one shared random stream into bounded integers, floats, percentage checks and
 * weighted picks, and works out angles and hit rectangles. The percentage checks and weighted
 * picks go through getRandomFloat, while integer draws reduce the raw value to an offset inside
 * the span. The makeRect overloads end in the one that takes a size and all the parameters, so the
 * placement rule stands there alone. The object keeps no state, so a replay depends on the number
 * and order of the draws.
 */
#include "Utility/kputil/Math.h"

#include "engine/Node.h"
#include "engine/Random.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<Math>& instanceSlot()
{
    static std::unique_ptr<Math> instance;
    return instance;
}

// x + d, with d in [0, span], in wrapping 32-bit arithmetic so the full int range never overflows.
int offsetFrom(int base, uint32_t d)
{
    return static_cast<int>(static_cast<uint32_t>(base) + d);
}

int offsetDown(int top, uint32_t d)
{
    return static_cast<int>(static_cast<uint32_t>(top) - d);
}

// Maps a raw draw to an offset from 0 to d: with d = 5 and r = 7, 35 % 6 gives 5.
uint32_t pick(uint32_t r, uint32_t d)
{
    const uint32_t span = d + 1u;
    // The whole 32-bit range: every draw is already a value of it (the modulo would divide by 0).
    if (span == 0u)
        return r;
    return (r * d) % span;
}

} // namespace

Math* Math::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new Math());
    return slot.get();
}

void Math::deleteInstance()
{
    instanceSlot().reset();
}

int Math::getRandomInt(int a, int b)
{
    // Drawn before the cases are told apart, so each call uses up one value even when a equals b;
    // skipping it would shift the later draws of a replay.
    const uint32_t r = engine::Random::gameplay().next32();
    // Two negative bounds are counted down from the higher one: for -5 and -2, d is 3, and r = 1
    // gives offset 3, so the result is -5.
    if (a < 0 && b < 0) {
        const int low = a < b ? a : b;
        const int high = a < b ? b : a;
        const uint32_t d = static_cast<uint32_t>(high) - static_cast<uint32_t>(low);
        return offsetDown(high, pick(r, d));
    }
    if (a >= 0 && b < a) {
        const uint32_t d = static_cast<uint32_t>(a) - static_cast<uint32_t>(b);
        return offsetFrom(b, pick(r, d));
    }
    // Here b >= a (a negative b below a would make both negative).
    const uint32_t d = static_cast<uint32_t>(b) - static_cast<uint32_t>(a);
    return offsetFrom(a, pick(r, d));
}

float Math::getRandomFloat(float a, float b)
{
    const float f = static_cast<float>(engine::Random::gameplay().next32());
    return a + (b - a) * (f * 0x1p-32f);
}

int Math::getRandomValueIndex(const std::vector<float>& rates)
{
    return indexForDraw(rates, getRandomFloat(0.0f, 100.0f));
}

int Math::indexForDraw(const std::vector<float>& rates, float x)
{
    float sum = 0.0f;
    for (size_t i = 0; i < rates.size(); ++i) {
        sum += rates[i];
        // The strict comparison sends a draw equal to the running sum to a later entry: with rates
        // 30, 50, 20 and x = 30, index 1 wins, as 80 > 30. An entry of rate 0 is never picked.
        if (sum > x)
            return static_cast<int>(i);
    }
    return -1;
}

bool Math::chackRate(float percent)
{
    return percent > getRandomFloat(0.0f, 100.0f);
}

float Math::getAngleRadian(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    if (length == 0.0f)
        return 0.0f;
    float cosine = x / length;
    // Rounding can push the quotient just past 1 or -1, where acos would return NaN.
    if (cosine > 1.0f)
        cosine = 1.0f;
    if (cosine < -1.0f)
        cosine = -1.0f;
    return std::acos(cosine);
}

float Math::getAngleDegree(float x, float y)
{
    const float d = getAngleRadian(x, y) * 180.0f / 3.141592f;
    // acos ignores the sign of y, so the lower half is mirrored: (0, -1) first gives about 90,
    // then 270.
    return y < 0.0f ? 360.0f - d : d;
}

engine::Rect Math::makeRect(const engine::Size& size, const engine::Vec2& position, const engine::Vec2& anchor,
                            float scale, int offsetX, int offsetY)
{
    const float w = size.width * scale;
    const float h = size.height * scale;
    // Size 100 x 50, scale 2, position (200, 100), anchor (0, 0) and no offsets give left = 200 -
    // 100 + 50 = 150 and bottom = 100 - 50 + 25 = 75.
    const float left = position.x - w / 2 + std::trunc(static_cast<float>(offsetX) + (0.5f - anchor.x) * size.width);
    const float bottom = position.y - h / 2 + std::trunc(static_cast<float>(offsetY) + (0.5f - anchor.y) * size.height);
    return engine::Rect(left, bottom, w, h);
}

engine::Rect Math::makeRect(const engine::Size& size, const engine::Vec2& position, const engine::Vec2& anchor,
                            float scale)
{
    return makeRect(size, position, anchor, scale, 0, 0);
}

engine::Rect Math::makeRect(const engine::Size& size, const engine::Vec2& position, const engine::Vec2& anchor)
{
    return makeRect(size, position, anchor, 1.0f, 0, 0);
}

engine::Rect Math::makeRect(const engine::Vec2& position, const engine::Vec2& anchor, int width, int height,
                            int offsetX, int offsetY)
{
    return makeRect(engine::Size(static_cast<float>(width), static_cast<float>(height)), position, anchor, 1.0f,
                    offsetX, offsetY);
}

engine::Rect Math::makeRect(const engine::Node* node, float scale, int offsetX, int offsetY)
{
    if (node == nullptr)
        return engine::Rect::ZERO;
    const engine::Vec2 anchor = node->getAnchorPoint();
    // The world position of the node point (ax, ay) taken relative to the anchor: for the usual
    // centred anchor this lies half a unit right of and above the anchor itself.
    const engine::Vec2 reference = node->convertToWorldSpaceAR(anchor);
    return makeRect(node->getContentSize(), reference, anchor, scale, offsetX, offsetY);
}

engine::Rect Math::makeRect(const engine::Node* node, float scale)
{
    return makeRect(node, scale, 0, 0);
}

engine::Rect Math::makeRect(const engine::Node* node)
{
    return makeRect(node, 1.0f, 0, 0);
}
