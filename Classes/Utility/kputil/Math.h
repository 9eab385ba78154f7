#pragma once

// Random draws, weighted picks, angles and hit rectangles. Every draw comes from the engine's
// gameplay random stream, so a fixed seed replays a battle.

#include "engine/Geometry.h"

#include <vector>

namespace engine {
class Node;
}

class Math {
public:
    static Math* getInstance();
    static void deleteInstance();

    // An integer between a and b, both included, in either order.
    int getRandomInt(int a, int b);
    // a + (b - a) * u with u from a 32-bit draw; u can round up to 1, so b itself can come out.
    float getRandomFloat(float a, float b);
    // Percentages: x = getRandomFloat(0, 100); the first index whose running sum exceeds x,
    // -1 when x is not below the total.
    int getRandomValueIndex(const std::vector<float>& rates);
    // The pick for a given draw x (0 to 100): the rule behind getRandomValueIndex.
    static int indexForDraw(const std::vector<float>& rates, float x);
    // True when percent > getRandomFloat(0, 100).
    bool chackRate(float percent);

    // acos(x / |(x, y)|), 0 to pi; 0 for the zero vector.
    float getAngleRadian(float x, float y);
    // Degrees (pi taken as 3.141592), 0 to 360 counter-clockwise.
    float getAngleDegree(float x, float y);

    // Hit rectangle: the size scaled around the position, moved by the anchor correction
    // (computed on the unscaled size) plus the offsets, each cut towards zero.
    engine::Rect makeRect(const engine::Size& size, const engine::Vec2& position, const engine::Vec2& anchor,
                          float scale, int offsetX, int offsetY);
    engine::Rect makeRect(const engine::Size& size, const engine::Vec2& position, const engine::Vec2& anchor,
                          float scale);
    engine::Rect makeRect(const engine::Size& size, const engine::Vec2& position, const engine::Vec2& anchor);
    engine::Rect makeRect(const engine::Vec2& position, const engine::Vec2& anchor, int width, int height, int offsetX,
                          int offsetY);
    // The node's hit rectangle in world coordinates; null node gives an empty rectangle.
    engine::Rect makeRect(const engine::Node* node, float scale, int offsetX, int offsetY);
    engine::Rect makeRect(const engine::Node* node, float scale);
    engine::Rect makeRect(const engine::Node* node);

private:
    Math() = default;
};
