/*
 * Checks sprites, frame animation, nine-slice windows, progress bars and batch nodes against small
 * pictures written to disk for the tests. The setup loads one sheet with three named frames into
 * the shared frame cache, and the tests then build nodes by frame name or by file name and read
 * back size, name and texture. The animation tests also run a scene, advance it with Harness::tick
 * and look at the sprite after each tick, so they depend on the fixed time step of the harness.
 * Failed lookups are expected to give null from the create calls.
 */
#include "VisualsFixture.h"

#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/ProgressTimer.h"
#include "engine/RemoveSelf.h"
#include "engine/RepeatForever.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/Sequence.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

#include <gtest/gtest.h>

using engine::Rect;
using engine::RefPtr;
using engine::Size;
using engine::Sprite;
using engine::SpriteFrameCache;
using testing_support::Harness;
using visuals_test::sheetPlist;

namespace {

// The three frames have different original sizes (44 x 24, 10 x 10 and 12 x 12), so the content
// size of a sprite is enough to tell which frame it shows. Keep them distinct when adding frames.
class SpriteTest : public visuals_test::VisualsTest {
protected:
    void SetUp() override
    {
        VisualsTest::SetUp();
        writePng("ui.png", 256, 256);
        // Each entry gives the frame name, its rectangle in the sheet and its original size. Only
        // a.png is trimmed: 40 x 20 in the sheet but 44 x 24 originally, which lets a test tell
        // the two sizes apart.
        writeText("ui.plist", sheetPlist({{"a.png", "{{0,0},{40,20}}", "{44,24}"},
                                          {"b.png", "{{0,30},{10,10}}", "{10,10}"},
                                          {"c.png", "{{0,50},{12,12}}", "{12,12}"}},
                                         "ui.png"));
        // Both files must be on disk before this call. A fatal failure in SetUp makes GoogleTest
        // skip the test body, so no test runs without its frames.
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui.plist"));
    }
};

TEST_F(SpriteTest, SizesComeFromPngHeadersAndFramesAndMissingPicturesGiveNull)
{
    writePng("Image/boot.png", 640, 1136);
    // The picture lies in Image/, so the short name is found only through this search path. The
    // sprite still reports the name it was given, not the resolved path.
    engine::FileUtils::shared().setSearchPaths({"Image"});
    Sprite* file = Sprite::create("boot.png");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getContentSize(), Size(640, 1136));
    EXPECT_EQ(file->getFileName(), "boot.png");
    EXPECT_EQ(file->getAnchorPoint(), engine::Vec2::ANCHOR_MIDDLE);

    Sprite* framed = Sprite::createWithSpriteFrameName("a.png");
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->getContentSize(), Size(44, 24)) << "the original, untrimmed size";
    EXPECT_EQ(framed->getSpriteFrameName(), "a.png");

    // The three ways to name a picture fail alike: a missing file, an unknown frame name and a
    // null frame all give null instead of an empty sprite.
    EXPECT_EQ(Sprite::create("nowhere.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nowhere.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);

    // Creating a sprite without any picture is no failure. It gives a usable node of size zero
    // with no frame.
    Sprite* empty = Sprite::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getContentSize(), Size::ZERO);
    EXPECT_EQ(empty->getSpriteFrame(), nullptr);
}

TEST_F(SpriteTest, FrameChangesFollowTheFrameAndAnUnknownNameKeepsThePicture)
{
    Sprite* sprite = Sprite::createWithSpriteFrameName("a.png");
    sprite->setSpriteFrame("b.png");
    EXPECT_EQ(sprite->getSpriteFrameName(), "b.png");
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10));
    // The name and the size are both checked afterwards, because a failed lookup must not leave
    // the sprite half changed.
    sprite->setSpriteFrame("unknown.png");
    EXPECT_EQ(sprite->getSpriteFrameName(), "b.png");
    EXPECT_EQ(sprite->getContentSize(), Size(10, 10));

    // Copying a picture onto a new sprite through its frame, for frame and file sprites alike.
    Sprite* copy = Sprite::createWithSpriteFrame(sprite->getSpriteFrame());
    EXPECT_EQ(copy->getSpriteFrameName(), "b.png");
    writePng("plain.png", 33, 17);
    Sprite* file = Sprite::create("plain.png");
    // A sprite made from a file also hands out a frame, and that frame covers the whole picture,
    // hence 33 x 17 on the copy. The textures are compared as pointers: the copy shares the
    // texture and does not load a second one.
    Sprite* fileCopy = Sprite::createWithSpriteFrame(file->getSpriteFrame());
    ASSERT_NE(fileCopy, nullptr);
    EXPECT_EQ(fileCopy->getContentSize(), Size(33, 17));
    EXPECT_EQ(fileCopy->getTexture(), file->getTexture());
}

TEST_F(SpriteTest, APlainSpriteBecomesASolidRectangle)
{
    Sprite* shade = Sprite::create();
    // With no picture to take a size from, the rectangle itself sets the content size, and colour
    // and opacity then give the shade its look.
    shade->setTextureRect(Rect(0, 0, 625, 380));
    shade->setColor(engine::Color3B::BLACK);
    shade->setOpacity(128);
    EXPECT_EQ(shade->getContentSize(), Size(625, 380));
    EXPECT_EQ(shade->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(shade->getOpacity(), 128);
}

TEST_F(SpriteTest, AnimateShowsEachFrameAndRestoresTheOriginal)
{
    auto* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    Sprite* sprite = Sprite::createWithSpriteFrameName("a.png");
    scene->addChild(sprite);
    auto* animation = engine::Animation::create({"b.png", "c.png"}, 0.2f);
    // This flag is what brings a.png back after c.png, the last frame of the animation.
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(engine::Animate::create(animation));

    std::vector<std::string> seen;
    // Two frames of 0.2 s take 24 ticks, so 40 ticks leave about 16 in which the restored picture
    // must stay.
    for (int frame = 0; frame < 40; ++frame) {
        Harness::tick();
        // A name is stored only when it differs from the last one, so the list shows the order of
        // the pictures and not how long each stayed. As a.png is expected only at the end, b.png
        // must already show after the first tick.
        if (seen.empty() || seen.back() != sprite->getSpriteFrameName())
            seen.push_back(sprite->getSpriteFrameName());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"b.png", "c.png", "a.png"}));
    EXPECT_EQ(sprite->getContentSize(), Size(44, 24));
}

TEST_F(SpriteTest, AnimationsRunOnceThenRemoveTheirSpriteOrLoopForever)
{
    auto* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    auto* animation = engine::Animation::create({"b.png", "c.png"}, 0.2f); // 0.4 s, 24 frames a round

    // Once, then gone (a death cloud).
    Sprite* cloud = Sprite::createWithSpriteFrameName("a.png");
    // Removal drops the reference the scene holds, and the loop goes on calling getParent() on the
    // cloud after that. The extra reference keeps it alive until the matching release() below the
    // loop.
    cloud->retain(); // to see it leave
    scene->addChild(cloud);
    cloud->runAction(
        engine::Sequence::create(engine::Animate::create(animation), engine::RemoveSelf::create(), nullptr));
    // Forever (a waiting figure): the rounds follow each other without a gap.
    Sprite* figure = Sprite::createWithSpriteFrameName("a.png");
    scene->addChild(figure);
    figure->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));

    std::vector<std::string> seen;
    int cloudGoneAt = 0;
    for (int frame = 1; frame <= 100; ++frame) {
        Harness::tick();
        if (seen.empty() || seen.back() != figure->getSpriteFrameName())
            seen.push_back(figure->getSpriteFrameName());
        // The zero check keeps the first tick without a parent; later ticks must not overwrite it.
        if (cloudGoneAt == 0 && cloud->getParent() == nullptr)
            cloudGoneAt = frame;
    }
    cloud->release();
    // The animation takes 24 ticks and the removal follows as the next step of the sequence. With
    // the tolerance, ticks 25 to 27 pass.
    EXPECT_NEAR(cloudGoneAt, 26, 1) << "removed when its last frame has shown its 0.2 s";
    // At 24 ticks a round, 100 ticks hold four full rounds (96 ticks) and 4 ticks of the fifth, so
    // four pairs and one more b.png. An a.png in the list would mean a gap between rounds.
    EXPECT_EQ(seen, (std::vector<std::string>{"b.png", "c.png", "b.png", "c.png", "b.png", "c.png", "b.png", "c.png",
                                              "b.png"}));
}

TEST_F(SpriteTest, NineSliceProgressAndBatchKeepTheirSettings)
{
    // The insets reach beyond the 44 x 24 frame, and the checks below expect them back exactly as
    // given, without clamping.
    auto* window = engine::Scale9Sprite::createWithSpriteFrameName("a.png", Rect(25, 25, 50, 50));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getContentSize(), Size(44, 24));
    window->setPreferredSize(Size(600, 300));
    EXPECT_EQ(window->getContentSize(), Size(600, 300));
    EXPECT_EQ(window->getCapInsets(), Rect(25, 25, 50, 50));
    // The original size stays that of the frame while the content size follows the preferred size.
    EXPECT_EQ(window->getOriginalSize(), Size(44, 24));
    window->setSpriteFrame("b.png");
    EXPECT_EQ(window->getContentSize(), Size(600, 300)) << "a new frame keeps the stretched size";
    EXPECT_EQ(engine::Scale9Sprite::createWithSpriteFrameName("gone.png"), nullptr);

    auto* bar = engine::ProgressTimer::create(Sprite::createWithSpriteFrameName("a.png"));
    ASSERT_NE(bar, nullptr);
    bar->setType(engine::ProgressTimer::Type::Bar);
    bar->setMidpoint(engine::Vec2(0, 0));
    // A rate of (1, 0) lets the bar change along x only, and the midpoint (0, 0) is the corner it
    // grows from.
    bar->setBarChangeRate(engine::Vec2(1, 0));
    EXPECT_EQ(bar->getContentSize(), Size(44, 24));
    // Percentages are held within 0 to 100: -3 becomes 0 and 140 becomes 100. NaN needs its own
    // row because it compares false with both limits, so a plain range check would let it through.
    const struct {
        float in, out;
    } percents[] = {{37.5f, 37.5f}, {-3, 0}, {140, 100}, {NAN, 0}};
    for (const auto& p : percents) {
        bar->setPercentage(p.in);
        EXPECT_FLOAT_EQ(bar->getPercentage(), p.out) << p.in;
    }
    EXPECT_EQ(bar->getBarChangeRate(), engine::Vec2(1, 0));
    EXPECT_EQ(engine::ProgressTimer::create(nullptr), nullptr);

    // The capacity must come back as the 29 asked for, not rounded up, and the width of 256 shows
    // that the texture is the sheet written in the setup.
    auto* batch = engine::SpriteBatchNode::create("ui.png", 29);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->getCapacity(), 29u);
    EXPECT_EQ(batch->getTexture()->getPixelsWide(), 256);
    EXPECT_EQ(engine::SpriteBatchNode::create("none.png"), nullptr);
}

} // namespace
