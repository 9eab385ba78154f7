#include "Utility/kputil/Math.h"

#include "System/HbdSound.h"
#include "Utility/archive/ATCLocker.h"
#include "activity/DeviceId.h"

#include "engine/AutoreleasePool.h"
#include "engine/Node.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <sstream>
#include <vector>

namespace {

TEST(MathTest, RandomIntStaysWithinBoundsInEitherOrder)
{
    const struct {
        int a, b, low, high;
    } cases[] = {
        {5, 5, 5, 5},
        {10, 1, 1, 10},
        {1, 10, 1, 10},
        {-3, -8, -8, -3},
        {-8, -3, -8, -3},
        {-5, 5, -5, 5},
        {0, 1, 0, 1},
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX},
        {INT_MAX, 0, 0, INT_MAX},
        {INT_MIN, -1, INT_MIN, -1},
    };
    engine::Random::seedStreams(1234);
    for (const auto& c : cases) {
        bool sawLow = false, sawHigh = false;
        for (int i = 0; i < 400; ++i) {
            const int v = Math::getInstance()->getRandomInt(c.a, c.b);
            ASSERT_GE(v, c.low) << c.a << ".." << c.b;
            ASSERT_LE(v, c.high) << c.a << ".." << c.b;
            sawLow |= v == c.low;
            sawHigh |= v == c.high;
        }
        if (static_cast<long long>(c.high) - c.low <= 10) {
            EXPECT_TRUE(sawLow && sawHigh) << "both bounds are reachable for " << c.a << ".." << c.b;
        }
    }
}

// A replay stays exact whatever else draws in between: cosmetic draws (sound variants, hit
// drift), an archive's IVs and a new device id take nothing from the gameplay stream.
TEST(MathTest, SameSeedReplaysTheSameDrawsWhateverElseDrawsBetween)
{
    std::vector<int> first, second;
    engine::Random::seedStreams(77);
    for (int i = 0; i < 20; ++i)
        first.push_back(Math::getInstance()->getRandomInt(0, 1000));
    engine::Random::seedStreams(77);
    for (int i = 0; i < 20; ++i) {
        engine::Random::cosmetic().next32();
        Sound::getInstance()->playSe(static_cast<ESoundSe>(1 + i % SoundSeLast));
        if (i % 5 == 0) {
            activity::DeviceId::make();
            std::ostringstream out(std::ios::binary);
            ATCLocker locker;
            ASSERT_EQ(locker.open(out, "password"), 0);
            ASSERT_EQ(locker.writeEncryptedHeader(out), 0);
            locker.close();
        }
        second.push_back(Math::getInstance()->getRandomInt(0, 1000));
    }
    EXPECT_EQ(first, second);

    // The cosmetic stream is one of its own, not the gameplay stream again.
    engine::Random::seedStreams(77);
    std::vector<int> cosmetic;
    for (int i = 0; i < 20; ++i)
        cosmetic.push_back(static_cast<int>(engine::Random::cosmetic().next32() % 1001));
    EXPECT_NE(cosmetic, first);
}

TEST(MathTest, WeightedPickBoundaries)
{
    const std::vector<float> thirds{30, 30, 30};
    const struct {
        std::vector<float> rates;
        float x;
        int expected;
    } cases[] = {
        {thirds, 0.0f, 0},    {thirds, 29.99f, 0}, {thirds, 30.0f, 1},  {thirds, 89.99f, 2}, {thirds, 90.0f, -1},
        {thirds, 100.0f, -1}, {{100}, 99.99f, 0},  {{100}, 100.0f, -1}, {{}, 0.0f, -1},      {{0, 50}, 0.0f, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Math::indexForDraw(c.rates, c.x), c.expected) << "x=" << c.x;
}

TEST(MathTest, WeightedPickFollowsTheDraw)
{
    // The pick is the rule applied to getRandomFloat(0, 100) from the same source state.
    const std::vector<float> thirds{30, 30, 30};
    int misses = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        engine::Random::seedStreams(seed);
        const float x = Math::getInstance()->getRandomFloat(0.0f, 100.0f);
        engine::Random::seedStreams(seed);
        const int index = Math::getInstance()->getRandomValueIndex(thirds);
        EXPECT_EQ(index, Math::indexForDraw(thirds, x));
        misses += index == -1;
    }
    EXPECT_GT(misses, 0); // a tenth of the draws fall past the last weight
}

TEST(MathTest, RandomFloatRange)
{
    engine::Random::seedStreams(5);
    for (int i = 0; i < 1000; ++i) {
        const float v = Math::getInstance()->getRandomFloat(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
    }
}

TEST(MathTest, Angles)
{
    Math* m = Math::getInstance();
    EXPECT_FLOAT_EQ(m->getAngleDegree(1, 0), 0.0f);
    const float down = m->getAngleDegree(0, -1);
    EXPECT_LT(down, 270.0f);
    EXPECT_NEAR(down, 270.0f, 0.001f);
    const float left = m->getAngleDegree(-1, 0);
    EXPECT_GT(left, 180.0f);
    EXPECT_NEAR(left, 180.0f, 0.001f);
    EXPECT_EQ(m->getAngleRadian(0, 0), 0.0f); // no NaN for the zero vector
    EXPECT_NEAR(m->getAngleRadian(1, 1), 0.785398f, 1e-5f);
}

TEST(MathTest, HitRectangles)
{
    Math* m = Math::getInstance();
    // Centred anchor: the scaled box around the position.
    EXPECT_EQ(m->makeRect(engine::Size(100, 50), engine::Vec2(200, 300), engine::Vec2(0.5f, 0.5f), 2.0f),
              engine::Rect(100, 250, 200, 100));
    // Bottom-left anchor: the correction uses the unscaled size; offsets added and cut to integers.
    EXPECT_EQ(m->makeRect(engine::Size(100, 50), engine::Vec2(0, 0), engine::Vec2(0, 0), 2.0f, 3, -4),
              engine::Rect(-100 + 53, -50 + 21, 200, 100));
    // The fraction is cut towards zero before it is added.
    EXPECT_EQ(m->makeRect(engine::Vec2(0, 0), engine::Vec2(0.25f, 0.5f), 10, 10, 0, 0),
              engine::Rect(-5 + 2, -5, 10, 10));
}

TEST(MathTest, NodeHitRectangleUsesThePointRelativeToTheAnchor)
{
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(40, 20));
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setPosition(engine::Vec2(100, 100));
    // The reference point lies half a unit right of and above the anchor.
    EXPECT_EQ(Math::getInstance()->makeRect(node), engine::Rect(100.5f - 20, 100.5f - 10, 40, 20));
    EXPECT_EQ(Math::getInstance()->makeRect(static_cast<const engine::Node*>(nullptr)), engine::Rect::ZERO);
    engine::AutoreleasePool::shared().drain();
}

} // namespace
