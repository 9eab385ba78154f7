/*
 * Builds mission rows, helper rows, hero cells and book cells through CmUtil and compares their
 * texts, frames, tags, positions and taps with literal values. SetUp hands every test a fresh
 * scroll view with an inner height of 2000 and a header 80 high, and the expected mission and
 * helper positions count down from that 2000. A test passes these to CmUtil, then reaches the
 * results through returned pointers or through the tags the call set. The helper list and the
 * player's heroes live in singletons, so they have to be filled before the rows that read them are
 * built.
 */
#include "System/HbdCommnUtility.h"

#include "ContentFixture.h"
#include "WindowTestSupport.h"

#include "System/HbdPlaydataQuest.h"
#include "System/Network/HbdNetCom.h"

#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/ScrollView.h"

#include <gtest/gtest.h>

using testing_support::Harness;
using velorinengine::SMissionData;
using namespace windowtest;

namespace {

class CmUtilBlockTest : public ContentTest {
protected:
    void SetUp() override
    {
        // The base goes first because the scene that content is attached to below comes from it.
        ContentTest::SetUp();
        // Sprites here are made by frame name, so both sheets must be loaded before a test builds
        // its first row.
        for (const char* sheet : {"ui_commn", "ui_mission"})
            velorinengine::VleManager::getInstance()->loadTexture(sheet);
        content = engine::ScrollView::create();
        content->setContentSize(engine::Size(640, 1136));
        // The inner container is taller than the 1136 view. Changing 2000 moves every expected y
        // that is worked out from the list's top.
        content->setInnerContainerSize(engine::Size(640, 2000));
        scene->addChild(content);
        header = engine::Node::create();
        header->setContentSize(engine::Size(600, 80));
    }
    void TearDown() override
    {
        // The helper list set through NetCom would otherwise outlive the test and fill the next
        // test's rows.
        NetCom::deleteInstance();
        ContentTest::TearDown();
    }
    // Sets just the fields a helper row shows here: the name, the level and the hero whose picture
    // is drawn. The other fields keep their defaults.
    static SPlaydataFriend helper(const std::string& id, const std::string& name, int heroNo, int level)
    {
        SPlaydataFriend f;
        f.userId = id;
        f.name = name;
        f.hero.heroId = heroNo;
        f.hero.lv = level;
        return f;
    }
    // The result has count entries even when a tag is missing, since getChildByTag then puts a
    // null in that place. Callers must check the entries before reading them.
    std::vector<engine::Node*> rowsOf(int first, int count) const
    {
        std::vector<engine::Node*> rows;
        for (int tag = first; tag < first + count; ++tag)
            rows.push_back(content->getChildByTag(tag));
        return rows;
    }

    // Looks at direct children alone and returns x values in child order, so an expected list
    // fixes the order of the frames as well as their places. The y of 150 is half the row's height
    // of 300.
    static std::vector<float> rewardFrameXs(const engine::Node* row)
    {
        std::vector<float> xs;
        for (const engine::Node* child : row->getChildren()) {
            const auto* sprite = dynamic_cast<const engine::Sprite*>(child);
            if (sprite != nullptr && sprite->getSpriteFrameName() == "commn_green_bg_00.png") {
                EXPECT_FLOAT_EQ(sprite->getPositionY(), 150);
                xs.push_back(sprite->getPositionX());
            }
        }
        return xs;
    }

    // Counts the taps a finger ends on a UI button.
    CmUtil::TouchCallback counting(int& taps)
    {
        // The counter is held by reference, so the int must outlive every button that keeps this
        // callback. Began, moved and cancelled phases add 0.
        return [&taps](engine::Ref*, engine::Widget::TouchEventType type) {
            taps += type == engine::Widget::TouchEventType::ENDED ? 1 : 0;
        };
    }

    engine::ScrollView* content = nullptr;
    engine::Node* header = nullptr;
};

TEST_F(CmUtilBlockTest, MissionObjectivesByTarget)
{
    struct Case {
        int target;
        int no;
        int value;
        std::string text;
        std::string icon;
    };
    // A target of 1 with no set to 0 means any monster, so the text changes from "Defeat Thorn
    // Sprite x6" to "Defeat 20 monsters". The last entry has a target without an objective: the
    // label and the row are still made, but with no text and no icon.
    const std::vector<Case> cases = {
        {1, 6, 6, "Defeat Thorn Sprite x6", "mission_icon_s_01.png"},
        {1, 0, 20, "Defeat 20 monsters", "mission_icon_s_01.png"},
        {2, 21, 3, "Collect Healing Herb x3", "mission_icon_s_02.png"},
        {3, 1003, 2, "Collect Oak Plank x2", "mission_icon_s_02.png"},
        {4, 0, 300, "Collect 300 gold", "mission_icon_s_02.png"},
        {9, 1, 1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SMissionData mission;
        mission.target = c.target;
        mission.no = c.no;
        mission.value = c.value;
        CustomText* text = CmUtil::makeMissionDetailLabel(mission);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(shownText(text), c.text);
        EXPECT_EQ(text->getRichText()->getContentSize(), engine::Size(600, 300)); // a mission row's size
        engine::Sprite* row = CmUtil::makeMissionBlock(mission, false);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->getSpriteFrameName(), "mission_window_10.png");
        // The row's own frame comes first in the list that pictures() returns, followed by its
        // children. An entry without an icon must therefore give exactly one name.
        std::vector<std::string> expected = {"mission_window_10.png"};
        if (!c.icon.empty())
            expected.push_back(c.icon);
        EXPECT_EQ(pictures(row), expected);
    }
    // A main row takes its own window and icon 00 whatever the target is; a sub row with this same
    // target 1 shows icon 01 in the table above.
    SMissionData main;
    main.target = 1;
    engine::Sprite* row = CmUtil::makeMissionBlock(main, true);
    EXPECT_EQ(pictures(row), (std::vector<std::string>{"mission_window_11.png", "mission_icon_s_00.png"}));
}

TEST_F(CmUtilBlockTest, MissionListOfASampleQuest)
{
    SPlaydataQuest quest;
    quest.questId = 4;
    // The rows get tags from 1000 upwards, the main mission first and then the sub missions, which
    // is how they are found again below.
    CmUtil::makeMissionMainSubList(30, content, header, &quest, true);
    const std::vector<engine::Node*> rows = rowsOf(1000, 3);
    for (engine::Node* row : rows)
        ASSERT_NE(row, nullptr);
    // An empty tag 1003 proves that the quest gave three rows and not more.
    EXPECT_EQ(content->getChildByTag(1003), nullptr);
    // The reward's count, then the objective drawn over the row.
    EXPECT_EQ(texts(rows[0]), (std::vector<std::string>{"300", "Defeat Thorn Sprite x6"}));
    EXPECT_EQ(texts(rows[1]), (std::vector<std::string>{"2", "Collect Oak Plank x2"}));
    EXPECT_EQ(texts(rows[2]), (std::vector<std::string>{"150", "Collect Healing Herb x3"}));
    EXPECT_EQ(count(pictures(rows[0]), "commn_top_icon_mile.png"), 1);
    EXPECT_EQ(count(pictures(rows[1]), "material_no1003.png"), 1);
    EXPECT_EQ(static_cast<engine::Sprite*>(rows[0])->getSpriteFrameName(), "mission_window_11.png");
    EXPECT_EQ(static_cast<engine::Sprite*>(rows[1])->getSpriteFrameName(), "mission_window_10.png");

    // Headings and rows step down the list: top = 2000 - 80 / 4 = 1980.
    const std::vector<std::string> shown = texts(content);
    EXPECT_EQ(count(shown, "Main Missions"), 1);
    EXPECT_EQ(count(shown, "Sub Missions"), 1);
    const float rowStep = 300 + 10;
    // The start offset 30, a heading step of 40 - 5 taken off and one row step give 30 - 35 + 310
    // = 305, so the main row stands at y = 1980 - 305 = 1675.
    float cursor = 30 - (40 - 5) + rowStep;
    EXPECT_EQ(rows[0]->getPosition(), engine::Vec2(26, 1980 - cursor));
    // The sub heading puts an extra 100 - 35 = 65 between the two groups: 305 + 65 + 310 = 680,
    // which gives y = 1300.
    cursor += 100 - (40 - 5) + rowStep;
    EXPECT_EQ(rows[1]->getPosition(), engine::Vec2(26, 1980 - cursor));
    // Rows within a group are one plain step apart: 680 + 310 = 990, and 1980 - 990 is 990 again.
    cursor += rowStep;
    EXPECT_EQ(rows[2]->getPosition(), engine::Vec2(26, 1980 - cursor));

    // One reward sits at the row's right edge.
    EXPECT_EQ(rewardFrameXs(rows[0]), std::vector<float>{600 - 5});
}

TEST_F(CmUtilBlockTest, MissionListsWithoutSubMissionsOrRewards)
{
    // Quest 1 has a single main mission, so the sub heading must be left out along with the rows.
    SPlaydataQuest first;
    first.questId = 1;
    CmUtil::makeMissionMainSubList(0, content, header, &first, true);
    EXPECT_EQ(count(texts(content), "Sub Missions"), 0);
    ASSERT_NE(content->getChildByTag(1000), nullptr);
    EXPECT_EQ(content->getChildByTag(1001), nullptr);
    // The next list uses the same tags from 1000, and a lookup by tag could return a row of the
    // old list if it stayed.
    content->removeAllChildren();

    // Two rewards on a main row are packed at 0.8 of a frame's width; rewards hidden on request.
    SPlaydataQuest last;
    last.questId = 12;
    CmUtil::makeMissionMainSubList(0, content, header, &last, true);
    engine::Node* main = content->getChildByTag(1000);
    ASSERT_NE(main, nullptr);
    // The last frame keeps the right edge at 595 and the one before it moves left by 80 x 0.8 =
    // 64, to 531. The frames overlap by 16.
    EXPECT_EQ(rewardFrameXs(main), (std::vector<float>{600 - 5 - 80 * 0.8f, 600 - 5}));
    EXPECT_EQ(texts(content->getChildByTag(1001)), (std::vector<std::string>{"800", "Defeat 20 monsters"}));
    content->removeAllChildren();
    // With the last argument false the reward counts vanish from the texts and the objective alone
    // is left.
    CmUtil::makeMissionMainSubList(0, content, header, &last, false);
    EXPECT_EQ(texts(content->getChildByTag(1000)), (std::vector<std::string>{"Defeat Frost Wyrm x1"}));
}

TEST_F(CmUtilBlockTest, HelperRowsRefuseAnIndexOutsideTheList)
{
    NetCom::getInstance()->setQuestUseFriend({helper("u1", "Mira", 12, 7), helper("u2", "Oren", 5, 3)});
    int chosen = 0;
    const CmUtil::TouchCallback choose = counting(chosen);
    // The list holds two helpers, so 2 is the first index past its end; -1 and 40 cover the other
    // side and a far miss.
    for (int n : {-1, 2, 40})
        EXPECT_EQ(CmUtil::makeFriendBlock(n, 1, choose, nullptr, content), nullptr) << n;
    // A refused call must not leave its buttons behind in the container, as they would have no row
    // beneath them.
    EXPECT_EQ(content->getInnerContainer()->getChildrenCount(), 0u);

    engine::Sprite* row = CmUtil::makeFriendBlock(1, 1300001, choose, nullptr, content);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getTag(), 1300001);
    EXPECT_EQ(row->getLocalZOrder(), 100);
    EXPECT_EQ(texts(row), (std::vector<std::string>{"Oren", "Lv:3"}));
    EXPECT_EQ(count(pictures(row), "hero_no5_d_seq0.png"), 1);
    engine::Node* inner = content->getInnerContainer();
    // The row is not among these children: the call adds the buttons to the scroll view itself but
    // hands the row back for the caller to place. The buttons' z of 200 lies over the row's 100.
    ASSERT_EQ(inner->getChildrenCount(), 2u);             // the two buttons, at z 200
    const float rowHeight = row->getContentSize().height; // the sample row picture's
    // Index 1 is the second row, so its middle lies one and a half row heights below the top of
    // the 2000 container.
    const float y = 2000 - (rowHeight + rowHeight / 2);
    auto* chooseButton = dynamic_cast<engine::Button*>(inner->getChildren().at(0));
    auto* detailButton = dynamic_cast<engine::Button*>(inner->getChildren().at(1));
    ASSERT_NE(chooseButton, nullptr);
    ASSERT_NE(detailButton, nullptr);
    EXPECT_EQ(chooseButton->getLocalZOrder(), 200);
    EXPECT_EQ(chooseButton->getNormalTextureName(), "mission_button_choose_off.png");
    EXPECT_TRUE(chooseButton->isPressedActionEnabled());
    EXPECT_EQ(detailButton->getNormalTextureName(), "commn_button_detailinfo_off.png");
    EXPECT_EQ(chooseButton->getPosition(), engine::Vec2(600 - 55 - 220, y));
    EXPECT_EQ(detailButton->getPosition(), engine::Vec2(600 - 55, y));
    ASSERT_TRUE(m_Driver.tapNode(chooseButton, "choose"));
    EXPECT_EQ(chosen, 1);

    // This overload takes the helper directly and gets no scroll view, so its buttons become
    // children of the row and are found there by tag.
    engine::Sprite* own = CmUtil::makeFriendBlock(helper("u3", "Pell", 1, 9), 7, choose, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(dynamic_cast<engine::Button*>(own->getChildByTag(1300005)), nullptr);
    EXPECT_NE(dynamic_cast<engine::Button*>(own->getChildByTag(1300006)), nullptr);
    EXPECT_EQ(texts(own), (std::vector<std::string>{"Pell", "Lv:9"}));
}

TEST_F(CmUtilBlockTest, HeroChoiceRowsAndCells)
{
    engine::Button* choice = CmUtil::makeSelectHeroBlock(0, 4, nullptr, nullptr);
    ASSERT_NE(choice, nullptr);
    const velorinengine::SHeroInfo* aldric = velorinengine::VleIF::getInstance()->getHeroInfo(1);
    // The expected HP comes from the same calculation the game uses, for level 1 with the hero's
    // own weapon and armor, so a change of the hero's data does not break the test. The check
    // above 0 keeps two zeros from passing as a match.
    const int hp = velorinengine::VleManager::getInstance()->getMax(velorinengine::StatusHp, aldric, 1,
                                                                    aldric->weaponNo, aldric->armorNo);
    EXPECT_GT(hp, 0);
    EXPECT_EQ(texts(choice), (std::vector<std::string>{"Lv:1", "HP:" + std::to_string(hp), "Power Strike"}));
    EXPECT_EQ(count(pictures(choice), "hero_no1_face_normal.png"), 1);
    EXPECT_EQ(choice->getNormalTextureName(), "commn_window_20.png");
    EXPECT_NE(dynamic_cast<engine::Button*>(choice->getChildByTag(4)), nullptr); // the detail button, the row's tag
    // An index with no hero behind it gives null, so callers have to test the result.
    EXPECT_EQ(CmUtil::makeSelectHeroBlock(998, 4, nullptr, nullptr), nullptr);

    SPlaydataHero owned;
    owned.trnHeroId = "h1";
    owned.heroId = 12;
    owned.lv = 3;
    // The player now owns one hero, at index 0. The cells below ask for index 0 and then for index
    // 1, which has no hero.
    Playdata::getInstance()->addDataHero(owned, false);
    int taps = 0;
    const CmUtil::TouchCallback tapped = counting(taps);
    engine::Button* cell = CmUtil::makeHeroBlockButton(nullptr, content, {100, 1500}, 0, 21, tapped);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getNormalTextureName(), "commn_hero_bg_4.png");
    EXPECT_EQ(cell->getPressedTextureName(), "commn_hero_bg_4.png");
    ASSERT_NE(cell->getChildByTag(2000007), nullptr);
    // The middle of the cell is (50, 50), and 50 + 7 gives the 57.
    EXPECT_EQ(cell->getChildByTag(2000007)->getPosition(), engine::Vec2(50, 57)) << "centred, raised by 7";
    engine::Button* empty = CmUtil::makeHeroBlockButton(nullptr, content, {300, 1500}, 1, 22, tapped);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getNormalTextureName(), "commn_black_bg_00.png");
    EXPECT_EQ(empty->getTag(), 22);
    // A slot without a hero still takes taps, which lets a screen react to an empty place.
    ASSERT_TRUE(m_Driver.tapNode(empty, "empty slot"));
    EXPECT_EQ(taps, 1);

    // Book cells are given a hero or enemy number instead of an index into the player's list, so
    // number 12 leads straight to the picture of hero 12.
    engine::Button* book = CmUtil::makeHeroBookBlockButton(nullptr, content, {100, 400}, 12, 23, tapped);
    EXPECT_EQ(pictures(book), std::vector<std::string>{"hero_no12_d_seq1.png"});
    engine::Button* monster = CmUtil::makeEnemyBookBlockButton(nullptr, content, {300, 400}, 6, 24, tapped);
    EXPECT_EQ(monster->getNormalTextureName(), "commn_black_bg_00.png");
    EXPECT_EQ(pictures(monster), std::vector<std::string>{"enemy_no6_face_book.png"});
    engine::Button* boss = CmUtil::makeBossBookBlockButton(nullptr, content, {500, 400}, 104, 25, tapped);
    EXPECT_EQ(pictures(boss), std::vector<std::string>{"enemy_no104_face_book.png"});
    // The cell is already attached to the scroll view under the tag it was given; callers need not
    // add it.
    EXPECT_EQ(content->getChildByTag(25), boss);
}

} // namespace
