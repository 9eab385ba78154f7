/*
 * Checks how layout records measured from the top left of a 1136-unit-high screen become sprites
 * and menu buttons placed by their centres. The fixture writes small pictures and a sheet, starts
 * a scene and fetches a new converter; the tests then hand it records and read back positions,
 * tags, z orders, scales and pictures. The expected numbers follow from the picture sizes written
 * in SetUp, so changing a size there changes them. The Put calls overwrite the coordinates of the
 * records they place, so the state of an array after one call matters to the next.
 */
#include "Utility/kputil/KpFlashConvert.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/VisualsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Node;
using engine::Vec2;
using testing_support::Harness;

// Pictures: "pic.png" 100 x 50 and "icon.png" 40 x 40 as files, "sheet_a.png" 30 x 20 as a
// frame of a sheet; three-state sets "btn_*" (all three) and "half_*" (no disabled picture).
class FlashConvertTest : public visuals_test::VisualsTest {
protected:
    // The files must exist before the plist is loaded or a test asks for a picture. The converter
    // is deleted and fetched again so that nothing held by an earlier test's instance carries
    // over, and the scene is running before nodes are added to it.
    void SetUp() override
    {
        VisualsTest::SetUp();
        writePng("pic.png", 100, 50);
        writePng("icon.png", 40, 40);
        writePng("btn_off.png", 80, 60);
        writePng("btn_on.png", 80, 60);
        writePng("btn_disable.png", 80, 60);
        writePng("half_off.png", 50, 50);
        writePng("half_on.png", 50, 50);
        writePng("sheet.png", 64, 64);
        // No file called sheet_a.png is written, so a record naming it can succeed only through
        // the frame cache.
        writeText("sheet.plist",
                  visuals_test::sheetPlist({{"sheet_a.png", "{{0,0},{30,20}}", "{30,20}"}}, "sheet.png", "{64,64}"));
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
        FlashConvert::deleteInstance();
        fc = FlashConvert::getInstance();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override
    {
        FlashConvert::deleteInstance();
        VisualsTest::TearDown();
    }

    // A parent anchored at its centre, as the Put forms expect.
    Node* centredParent(float cx, float cy, float w, float h)
    {
        // Children are positioned from the parent's bottom-left corner, which lies at (cx - w/2,
        // cy - h/2). For a 400 x 300 parent at (300, 600) that is (100, 450), so a child at (-30,
        // 631) shows at (70, 1081).
        Node* parent = Node::create();
        parent->setContentSize(engine::Size(w, h));
        parent->setAnchorPoint(Vec2(0.5f, 0.5f));
        parent->setPosition(cx, cy);
        scene->addChild(parent);
        return parent;
    }

    // The position is the centre of the picture only while the anchor is (0.5, 0.5), as it is
    // after placement. The node must have a parent, because its position is in the parent's
    // coordinates.
    static Vec2 worldCentre(const Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

    FlashConvert* fc = nullptr;
    engine::Scene* scene = nullptr;
};

// The argument is evaluated once into a copy, and the do-while makes the macro a single statement.
// Both coordinates are checked even if x already differs.
#define EXPECT_VEC(actual, ex, ey)                                                                                     \
    do {                                                                                                               \
        const Vec2 v_ = (actual);                                                                                      \
        EXPECT_FLOAT_EQ(v_.x, (ex));                                                                                   \
        EXPECT_FLOAT_EQ(v_.y, (ey));                                                                                   \
    } while (0)

// The test is for ".png" anywhere in the name, not just at its end: "ui/a.png.v2" stays as it is,
// while "ui/pngless" has no dot before "png" and gets the suffix. A name that already holds it
// also drops the state suffix, so its off, on and disable pictures are all the same file.
TEST(FlashConvertNames, PngIsAppendedOnlyWhenTheNameHoldsNone)
{
    struct Row {
        std::string name, image, off, on, disable;
    };
    const Row rows[] = {
        {"pic", "pic.png", "pic_off.png", "pic_on.png", "pic_disable.png"},
        {"pic.png", "pic.png", "pic.png", "pic.png", "pic.png"},
        {"ui/a.png.v2", "ui/a.png.v2", "ui/a.png.v2", "ui/a.png.v2", "ui/a.png.v2"},
        {"ui/pngless", "ui/pngless.png", "ui/pngless_off.png", "ui/pngless_on.png", "ui/pngless_disable.png"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FlashConvert::imageName(row.name), row.image);
        EXPECT_EQ(FlashConvert::stateImageName(row.name, "_off.png"), row.off);
        EXPECT_EQ(FlashConvert::stateImageName(row.name, "_on.png"), row.on);
        EXPECT_EQ(FlashConvert::stateImageName(row.name, "_disable.png"), row.disable);
    }
}

TEST_F(FlashConvertTest, SpritesArePlacedFromTopLeftRecordsWithTagsAndZ)
{
    // The fields are picture name, x, y, z, scale x, scale y and tag; the button tests add a
    // callback as the last one.
    const SSwfLayout records[] = {
        {"pic", 20, 30, 0, 1, 1, 11},          // file, ".png" appended
        {"icon.png", 300, 500, 2.7f, 1, 1, 0}, // z truncated, tag 0 leaves the tag alone
        {"sheet_a", 0, 0, -1, 2, 0.5f, 13},    // frame from the cache, scaled
        {"", 5, 5, 0, 1, 1, 14},               // nothing
        {"missing", 5, 5, 0, 1, 1, 15},        // logged and left out
    };
    Node* parent = Node::create();
    scene->addChild(parent);
    // Clears messages from the setup so that the two log checks below can only match what this
    // call writes.
    engine::Log::clearCaptured();
    fc->addSwfLayout(records, 5, parent);

    ASSERT_EQ(parent->getChildren().size(), 3u);
    EXPECT_TRUE(engine::Log::contains("Sprite NULL !!"));
    EXPECT_TRUE(engine::Log::contains("### KPLOG ### F:"));

    // Expected x is the record's x plus half the picture width, and y is 1136 minus the record's y
    // minus half the height. For "pic" that is 20 + 50 = 70 and 1136 - 30 - 25 = 1081. The sheet
    // frame lands at (15, 1126) from its unscaled 30 x 20 size although its scale is 2 by 0.5.
    struct Expect {
        float x, y;
        int z;
        int tag;
        float scaleX, scaleY;
        const char* file;  // picture file, or "" for a frame
        const char* frame; // frame name
    };
    // In draw order (children sort by z).
    const Expect expects[] = {
        {15, 1126, -1, 13, 2, 0.5f, "", "sheet_a.png"},
        {70, 1081, 0, 11, 1, 1, "pic.png", ""},
        {320, 616, 2, Node::INVALID_TAG, 1, 1, "icon.png", ""},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* sprite = dynamic_cast<engine::Sprite*>(parent->getChildren().at(i));
        ASSERT_NE(sprite, nullptr);
        EXPECT_VEC(sprite->getPosition(), expects[i].x, expects[i].y);
        EXPECT_VEC(sprite->getAnchorPoint(), 0.5f, 0.5f);
        EXPECT_EQ(sprite->getLocalZOrder(), expects[i].z);
        EXPECT_EQ(sprite->getTag(), expects[i].tag);
        EXPECT_FLOAT_EQ(sprite->getScaleX(), expects[i].scaleX);
        EXPECT_FLOAT_EQ(sprite->getScaleY(), expects[i].scaleY);
        // Searching for an empty string succeeds at position 0, so this check is idle for the
        // frame row. The exact frame name comparison below tells the two sources apart in both
        // directions.
        EXPECT_NE(sprite->getFileName().find(expects[i].file), std::string::npos);
        EXPECT_EQ(sprite->getSpriteFrameName(), expects[i].frame);
    }
}

TEST_F(FlashConvertTest, BuildingBlocksConvertAndCentre)
{
    Node* node = Node::create();
    node->setContentSize(engine::Size(100, 50));
    // The first step only flips y: the top-left corner goes to (20, 1136 - 30) and the anchor to
    // (0, 1), so the node still hangs from that corner.
    fc->convertSwfToNode(node, 1136, 20, 30, 1.5f, 2);
    EXPECT_VEC(node->getPosition(), 20, 1106);
    EXPECT_VEC(node->getAnchorPoint(), 0, 1);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 2);
    // Moves the position by half the content size, 20 + 50 and 1106 - 25, as the anchor goes to
    // the middle. With the scaled size it would be (95, 1056) instead.
    fc->changeAnchorPointCenter(node); // unscaled size
    EXPECT_VEC(node->getPosition(), 70, 1081);

    Node* parent = Node::create();
    parent->setContentSize(engine::Size(400, 300));
    // The shift does not depend on the node's present anchor: a node that is already centred moves
    // by half its own size again, and then by half the parent's size, right and down.
    fc->changeAnchorPointCenterPut(node, parent);
    EXPECT_VEC(node->getPosition(), 70 + 50 + 200, 1081 - 25 - 150);

    // Null nodes are ignored.
    fc->convertSwfToNode(nullptr, 1136, 0, 0, 1, 1);
    // The last of these calls has a real node but no parent. The position checked afterwards shows
    // that not even the node's own half size is applied in that case.
    fc->changeAnchorPointCenter(nullptr);
    fc->changeAnchorPointCenterPut(nullptr, parent);
    fc->changeAnchorPointCenterPut(node, nullptr);
    EXPECT_VEC(node->getPosition(), 320, 906);
}

TEST_F(FlashConvertTest, PutFormsLandAtTheDesignedScreenPointAndRewriteTheRecords)
{
    Node* parent = centredParent(300, 600, 400, 300);
    SSwfLayout records[] = {{"pic", 20, 30, 3, 1, 1, 21}, {"missing", 7, 8, 0, 1, 1, 22}};
    // The record is first made relative to the parent's centre, giving x = 20 - 300 = -280 and y =
    // 30 - 536 = -506. The sprite's local position is then (-280 + 50 + 200, 506 - 25 + 150) =
    // (-30, 631), which the parent's corner at (100, 450) brings to (70, 1081) on the screen.
    fc->addSwfLayoutPut(records, 2, parent);

    ASSERT_EQ(parent->getChildren().size(), 1u);
    Node* sprite = parent->getChildren().at(0);
    EXPECT_VEC(worldCentre(sprite), 70, 1081); // where addSwfLayout puts it on the screen
    EXPECT_EQ(sprite->getLocalZOrder(), 3);
    EXPECT_EQ(sprite->getTag(), 21);
    EXPECT_FLOAT_EQ(records[0].x, 20 - 300);
    EXPECT_FLOAT_EQ(records[0].y, 30 - (1136 - 600));
    EXPECT_FLOAT_EQ(records[1].x, 7); // not placed, not rewritten
    EXPECT_FLOAT_EQ(records[1].y, 8);

    // The same array placed again lands elsewhere.
    fc->addSwfLayoutPut(records, 1, parent);
    ASSERT_EQ(parent->getChildren().size(), 2u);
    EXPECT_VEC(worldCentre(parent->getChildren().at(1)), 70 - 300, 1081 + (1136 - 600));

    // A ready sprite by the first record.
    SSwfLayout one[] = {{"", 100, 200, 4, 1, 1, 0}};
    engine::Sprite* given = engine::Sprite::create("icon.png");
    // The picture comes from the given sprite, so the record's empty name does not matter; its 40
    // x 40 size gives (100 + 20, 1136 - 200 - 20). Tag 0 again leaves the sprite's tag unset.
    fc->addSwfSpritePut(one, given, 1, parent);
    EXPECT_EQ(given->getParent(), parent);
    EXPECT_VEC(worldCentre(given), 120, 916);
    EXPECT_EQ(given->getTag(), Node::INVALID_TAG);
    EXPECT_EQ(given->getLocalZOrder(), 4);

    engine::Log::clearCaptured();
    // Without a sprite the call logs and returns before it rewrites the record, and the parent
    // keeps the three children it had.
    SSwfLayout untouched[] = {{"", 1, 2, 0, 1, 1, 0}};
    fc->addSwfSpritePut(untouched, nullptr, 1, parent);
    EXPECT_TRUE(engine::Log::contains("Sprite NULL !!"));
    EXPECT_FLOAT_EQ(untouched[0].x, 1);
    EXPECT_EQ(parent->getChildren().size(), 3u);
}

TEST_F(FlashConvertTest, OneImageMenuButtonsFireTheirCallbacks)
{
    std::vector<std::string> pressed;
    std::vector<engine::Ref*> senders;
    // The name is captured by value because it is a parameter of the outer lambda and is gone when
    // a button fires. The two vectors are captured by reference and have to outlive the menu's
    // last press.
    auto note = [&](const char* name) {
        return [&, name](engine::Ref* sender) {
            pressed.push_back(name);
            senders.push_back(sender);
        };
    };
    const SSwfLayout records[] = {
        {"pic", 20, 30, 9, 1, 1, 0, note("pic")},
        {"missing", 0, 0, 0, 1, 1, 32, note("missing")},
        {"icon", 300, 500, 0, 1, 1, 33, note("icon")},
    };
    Node* parent = Node::create();
    scene->addChild(parent);
    engine::Menu* menu = fc->addSwfLayoutMenu(records, 3, parent, 7);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getParent(), parent);
    EXPECT_EQ(menu->getLocalZOrder(), 7);
    EXPECT_EQ(menu->getTag(), 0); // the first record's, whatever it is
    EXPECT_VEC(menu->getPosition(), 0, 0);
    // The missing picture in the middle is dropped without ending the loop, so child 1 is the
    // third record, not the second.
    ASSERT_EQ(menu->getChildren().size(), 2u);

    auto* first = dynamic_cast<engine::MenuItemSprite*>(menu->getChildren().at(0));
    auto* second = dynamic_cast<engine::MenuItemSprite*>(menu->getChildren().at(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both states share one sprite node here, unlike the three-state buttons.
    EXPECT_EQ(first->getNormalImage(), first->getSelectedImage());
    EXPECT_VEC(first->getPosition(), 70, 1081);
    EXPECT_VEC(second->getPosition(), 320, 616);
    EXPECT_EQ(first->getTag(), Node::INVALID_TAG);
    EXPECT_EQ(second->getTag(), 33);
    EXPECT_EQ(first->getLocalZOrder(), 0); // a record's z is not used for buttons

    // One button is activated directly and the other through the driver's tap on the node, so both
    // routes have to reach the callback. The sender passed on is the menu item itself, not the
    // menu.
    EXPECT_TRUE(first->activateAsTap());
    ASSERT_TRUE(m_Driver.tapNode(second, "second"));
    EXPECT_EQ(pressed, (std::vector<std::string>{"pic", "icon"}));
    EXPECT_EQ(senders, (std::vector<engine::Ref*>{first, second}));

    // Put form: the button lands at the designed screen point inside a centred parent.
    Node* box = centredParent(320, 568, 500, 400);
    // The array is not const because the Put form writes into it. Relative to the box centre the
    // record becomes (-20, -68); adding half the picture and half the box gives (250, 248)
    // locally, and the box corner at (70, 368) brings that to (320, 616).
    SSwfLayout put[] = {{"icon", 300, 500, 0, 1, 1, 41, note("put")}};
    engine::Menu* putMenu = fc->addSwfLayoutMenuPut(put, 1, box, 2);
    ASSERT_NE(putMenu, nullptr);
    EXPECT_EQ(putMenu->getTag(), 41);
    Node* item = putMenu->getChildren().at(0);
    EXPECT_VEC(worldCentre(item), 320, 616);
    EXPECT_FLOAT_EQ(put[0].x, 300 - 320);
    ASSERT_TRUE(m_Driver.tapNode(item, "item"));
    EXPECT_EQ(pressed.back(), "put");
}

TEST_F(FlashConvertTest, ThreeStateButtonsTakeTheirStatePicturesAndAlwaysTheTag)
{
    int presses = 0;
    auto count = [&](engine::Ref*) { ++presses; };
    // The rows cover a full set, a set without its disabled picture, a set with no pictures and a
    // plain file name that serves for all states. The tags include 0 and a negative value because
    // these buttons take the tag unconditionally, where the one-image buttons skip 0.
    const SSwfLayout records[] = {
        {"btn", 100, 100, 5, 1, 1, 0, count},
        {"half", 200, 200, 0, 1, 1, -4, count},
        {"none", 0, 0, 0, 1, 1, 9, count},
        {"pic.png", 300, 300, 0, 1, 1, 6, count},
    };
    Node* parent = Node::create();
    scene->addChild(parent);
    engine::Log::clearCaptured();
    engine::Menu* menu = fc->addSwfLayoutMenuSwitch(records, 4, parent, 3, true);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(engine::Log::contains("Sprite NULL !!"));
    ASSERT_EQ(menu->getChildren().size(), 3u);
    EXPECT_EQ(menu->getTag(), 0);

    // The index counts the buttons made, not the records: "none" is left out, so item(2) is the
    // "pic.png" record.
    auto item = [&](size_t i) { return dynamic_cast<engine::MenuItemSprite*>(menu->getChildren().at(i)); };
    auto file = [](Node* image) { return dynamic_cast<engine::Sprite*>(image)->getFileName(); };
    ASSERT_NE(item(0), nullptr);
    EXPECT_NE(file(item(0)->getNormalImage()).find("btn_off.png"), std::string::npos);
    EXPECT_NE(file(item(0)->getSelectedImage()).find("btn_on.png"), std::string::npos);
    EXPECT_NE(file(item(0)->getDisabledImage()).find("btn_disable.png"), std::string::npos);
    EXPECT_EQ(item(0)->getTag(), 0);
    EXPECT_EQ(item(1)->getTag(), -4);
    EXPECT_EQ(item(1)->getDisabledImage(), nullptr); // two pictures only
    EXPECT_NE(item(1)->getSelectedImage(), nullptr);
    EXPECT_NE(file(item(2)->getSelectedImage()).find("pic.png"), std::string::npos);
    EXPECT_VEC(item(0)->getPosition(), 140, 1006);

    // Enlarged pressed picture: centred on the normal one at 110 %.
    Node* on = item(0)->getSelectedImage();
    EXPECT_VEC(on->getAnchorPoint(), 0.5f, 0.5f);
    EXPECT_VEC(on->getPosition(), 40, 30);
    EXPECT_FLOAT_EQ(on->getScale(), 1.1f);

    EXPECT_TRUE(item(0)->activateAsTap());
    EXPECT_TRUE(item(1)->activateAsTap());
    EXPECT_EQ(presses, 2);

    // Toggle forms: the same buttons, never enlarged; the Put form rewrites and centres.
    const engine::Menu* toggle = fc->addSwfLayoutMenuToggle(records, 1, parent, 0);
    Node* plainOn = dynamic_cast<engine::MenuItemSprite*>(toggle->getChildren().at(0))->getSelectedImage();
    EXPECT_FLOAT_EQ(plainOn->getScale(), 1.0f);
    EXPECT_VEC(plainOn->getAnchorPoint(), 0, 0);

    Node* box = centredParent(320, 568, 300, 300);
    // Each Put call gets an array of its own, since a shared one would arrive already shifted. The
    // expected centres are those of the plain forms: (100 + 40, 1136 - 100 - 30) and (200 + 25,
    // 1136 - 200 - 25).
    SSwfLayout puts[] = {{"btn", 100, 100, 0, 1, 1, 0, count}};
    SSwfLayout switchPuts[] = {{"half", 200, 200, 0, 1, 1, 8, count}};
    engine::Menu* togglePut = fc->addSwfLayoutMenuTogglePut(puts, 1, box, 1);
    engine::Menu* switchPut = fc->addSwfLayoutMenuSwitchPut(switchPuts, 1, box, 1, false);
    ASSERT_NE(togglePut, nullptr);
    ASSERT_NE(switchPut, nullptr);
    EXPECT_VEC(worldCentre(togglePut->getChildren().at(0)), 140, 1006);
    EXPECT_VEC(worldCentre(switchPut->getChildren().at(0)), 225, 911);
    EXPECT_FLOAT_EQ(puts[0].y, 100 - (1136 - 568));
    EXPECT_EQ(switchPut->getTag(), 8);
}

// Every form is called with a null array, a count of zero or below, or a null parent. The menu
// forms report this by returning null; the sprite forms return nothing, so they are judged by the
// parent, which must hold neither a sprite nor an empty menu.
TEST_F(FlashConvertTest, NullArraysEmptyCountsAndNullParentsPlaceNothing)
{
    SSwfLayout records[] = {{"pic", 10, 10, 0, 1, 1, 1}};
    Node* parent = centredParent(320, 568, 100, 100);
    fc->addSwfLayout(nullptr, 1, parent);
    fc->addSwfLayout(records, 0, parent);
    fc->addSwfLayout(records, 1, nullptr);
    fc->addSwfLayoutPut(records, -1, parent);
    fc->addSwfSpritePut(records, engine::Sprite::create("pic.png"), 1, nullptr);
    EXPECT_EQ(fc->addSwfLayoutMenu(nullptr, 1, parent, 0), nullptr);
    EXPECT_EQ(fc->addSwfLayoutMenuPut(records, 0, parent, 0), nullptr);
    EXPECT_EQ(fc->addSwfLayoutMenuSwitch(records, 1, nullptr, 0, true), nullptr);
    EXPECT_EQ(fc->addSwfLayoutMenuSwitchPut(nullptr, 1, parent, 0, false), nullptr);
    EXPECT_EQ(fc->addSwfLayoutMenuToggle(records, 0, parent, 0), nullptr);
    EXPECT_EQ(fc->addSwfLayoutMenuTogglePut(records, 1, nullptr, 0), nullptr);
    EXPECT_TRUE(parent->getChildren().empty());
    EXPECT_FLOAT_EQ(records[0].x, 10); // and nothing rewritten
    EXPECT_FLOAT_EQ(records[0].y, 10);
}

} // namespace
