/*
 * Draws segments and a rectangle into one node and checks that they pile up as a flat list of
 * segments, in call order, until cleared.
 */
#include "engine/DrawNode.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

using engine::Color4F;
using engine::DrawNode;
using engine::Vec2;

namespace {

class DrawNodeTest : public testing_support::EngineTest {};

TEST_F(DrawNodeTest, KeepsWhatWasDrawnInOrderUntilCleared)
{
    DrawNode* node = DrawNode::create();
    node->drawSegment(Vec2(20, 300), Vec2(620, 300), 2, Color4F::WHITE);
    node->drawRect(Vec2(0, 0), Vec2(10, 5), Color4F::BLACK);
    node->drawSegment(Vec2(0, 0), Vec2(1, 1), -3, Color4F::WHITE);

    // One segment, four sides and one more segment make six. The sides take indexes 1 to 4, hence
    // the i + 1 below, and the last segment is at 5.
    const auto& segments = node->getSegments();
    ASSERT_EQ(segments.size(), 6u);
    EXPECT_EQ(segments[0].from, Vec2(20, 300));
    EXPECT_EQ(segments[0].to, Vec2(620, 300));
    EXPECT_FLOAT_EQ(segments[0].radius, 2);
    // The rectangle's four sides, going round.
    const std::vector<std::pair<Vec2, Vec2>> sides = {
        {Vec2(0, 0), Vec2(10, 0)}, {Vec2(10, 0), Vec2(10, 5)}, {Vec2(10, 5), Vec2(0, 5)}, {Vec2(0, 5), Vec2(0, 0)}};
    for (size_t i = 0; i < sides.size(); ++i) {
        EXPECT_EQ(segments[i + 1].from, sides[i].first) << i;
        EXPECT_EQ(segments[i + 1].to, sides[i].second) << i;
        EXPECT_EQ(segments[i + 1].color, Color4F::BLACK);
    }
    // The width of -3 is clamped to 0 and the segment is kept, not dropped.
    EXPECT_FLOAT_EQ(segments[5].radius, 0) << "a negative radius is a hairline";
    EXPECT_EQ(node->getContentSize(), engine::Size::ZERO) << "drawing does not size the node";

    node->clear();
    EXPECT_TRUE(node->getSegments().empty());
}

} // namespace
