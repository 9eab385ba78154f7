#pragma once

#include "engine/Node.h"

#include <vector>

namespace engine {

// Lines drawn in the node's own space. Headless it keeps what was drawn, in order, for tests;
// the content size stays as set (drawing does not change it).
class DrawNode : public Node {
public:
    struct Segment {
        Vec2 from;
        Vec2 to;
        float radius; // half the line's thickness; 0 for a hairline
        Color4F color;
    };

    static DrawNode* create();

    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color) { drawSegment(from, to, 0, color); }
    // The four sides of the rectangle between two corners.
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void clear() { m_Segments.clear(); }

    const std::vector<Segment>& getSegments() const { return m_Segments; }

    std::string getDescription() const override;

    DrawNode() = default;

private:
    std::vector<Segment> m_Segments;
};

} // namespace engine
