/*
 * Records segments in call order: rectangles and lines reduce to drawSegment(), which appends to
 * the list that getSegments() exposes.
 */
#include "engine/DrawNode.h"

namespace engine {

DrawNode* DrawNode::create()
{
    return createAutoreleased<DrawNode>();
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color)
{
    // Zero or negative radii are stored as 0, so -2 becomes a hairline.
    m_Segments.push_back({from, to, radius > 0 ? radius : 0, color});
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color)
{
    const Vec2 corners[] = {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
    // The modulo closes the outline: i = 3 joins corner 3 to corner 0.
    for (int i = 0; i < 4; ++i)
        drawLine(corners[i], corners[(i + 1) % 4], color);
}

std::string DrawNode::getDescription() const
{
    std::string text = Node::getDescription();
    return text + (text.empty() ? "" : " ") + "segments=" + std::to_string(m_Segments.size());
}

} // namespace engine
