/*
 * Builds CmUtil windows on a running scene with the sample content and checks their node tree,
 * texts, pictures and taps. The fixture adds a 640 x 1136 layer as the windows' parent, and tests
 * of touch blocking also put a button on the scene that counts its taps in belowTaps. Windows are
 * inspected by tag and by their picture and text lists, then tapped, with callbacks counting into
 * locals. Where a window dims what lies behind it, a cover node must exist under the expected tag
 * first, because the gray-out becomes its child. Table tests remove one case's nodes before the
 * next.
 */
#include "System/HbdCommnUtility.h"

#include "ContentFixture.h"
#include "WindowTestSupport.h"

#include "engine/Button.h"

#include <gtest/gtest.h>

using testing_support::Harness;
using namespace windowtest;

namespace {

class CmUtilWindowTest : public ContentTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it points the reader at the built packages and
        // creates the scene that the texture loads and addChild below depend on.
        ContentTest::SetUp();
        velorinengine::VleManager::getInstance()->loadTexture("ui_commn");
        velorinengine::VleManager::getInstance()->loadTexture("ui_mission");
        velorinengine::VleManager::getInstance()->loadTexture("ui_etc");
        velorinengine::VleManager::getInstance()->loadTexture("ui_shop");
        layer = engine::Node::create();
        layer->setContentSize(engine::Size(640, 1136));
        scene->addChild(layer);
    }
    void addButtonBelow() { windowtest::addButtonBelow(scene, belowTaps); }

    // The scene owns the layer from SetUp on, so this is a plain pointer that a test must not
    // release.
    engine::Node* layer = nullptr;
    // Counter of the button on the scene. A value of 0 after a tap means the window kept the touch
    // to itself.
    int belowTaps = 0;
};

TEST_F(CmUtilWindowTest, FramesHaveTheirBackButtonOnlyWithACallback)
{
    int backs = 0;
    const CmUtil::ButtonCallback back = [&](engine::Ref*) { ++backs; };
    // Without a parent there is nothing to attach to, so both builders return null instead of a
    // detached window.
    EXPECT_EQ(CmUtil::makeCmWindowL(nullptr, 5, back, 1), nullptr);
    EXPECT_EQ(CmUtil::makeCmWindowM(nullptr, 5, back, 1), nullptr);

    engine::Node* plain = CmUtil::makeCmWindowL(layer, 10, nullptr, 1);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(layer->getChildByTag(10), plain);
    EXPECT_EQ(count(pictures(plain), "commn_window_06.png"), 1);
    EXPECT_NE(plain->getChildByTag(1000), nullptr);
    // A null callback leaves out the back item altogether, while the frame and child 1000 are
    // still built.
    EXPECT_EQ(menuItem(plain, 2400001), nullptr);

    engine::Node* large = CmUtil::makeCmWindowL(layer, 11, back, 1);
    engine::MenuItemSprite* largeBack = menuItem(large, 2400001);
    ASSERT_NE(largeBack, nullptr);
    engine::Node* medium = CmUtil::makeCmWindowM(layer, 12, back, 1);
    EXPECT_EQ(count(pictures(medium), "commn_window_09.png"), 1);
    // The two sizes tag their back item differently: 2400001 in the large window, 3 in the medium
    // one, where the menu around the item carries 3 as well.
    engine::MenuItemSprite* mediumBack = menuItem(medium, 3);
    ASSERT_NE(mediumBack, nullptr);
    EXPECT_EQ(mediumBack->getParent()->getTag(), 3);
    EXPECT_EQ(menuItem(medium, 2400001), nullptr);

    // All three windows share the layer, and the large one counts into the same variable. Hiding
    // the other two leaves the medium back button as the only visible one, so backs == 1 can only
    // come from it.
    large->setVisible(false);
    plain->setVisible(false);
    ASSERT_TRUE(m_Driver.tapNode(mediumBack, "medium back"));
    EXPECT_EQ(backs, 1);

    engine::Node* quest = CmUtil::makeQuestDetailWindow(layer, 13, nullptr, 2);
    ASSERT_NE(quest, nullptr);
    // Child 1000 lies one step above the order passed in: 2 gives a local z-order of 3.
    EXPECT_EQ(quest->getChildByTag(1000)->getLocalZOrder(), 3);
    engine::Node* mission = CmUtil::makeMissionDetailWindow(layer, 14, back, 2);
    EXPECT_EQ(count(pictures(mission), "commn_button_back_off.png"), 1);
}

TEST_F(CmUtilWindowTest, YesOrNoWindowOpensAndTakesEveryTouch)
{
    addButtonBelow();
    std::vector<std::string> pressed;
    engine::Node* window = CmUtil::makeYesOrNoWindow(
        layer, 2800001, [&](engine::Ref*) { pressed.push_back("yes"); }, [&](engine::Ref*) { pressed.push_back("no"); },
        5);
    ASSERT_NE(window, nullptr);
    // The window starts almost at zero size and grows during the following frames. The ticks must
    // pass before the taps, which need the buttons at full size.
    EXPECT_FLOAT_EQ(window->getScale(), 0.001f);
    Harness::tick(30);
    EXPECT_FLOAT_EQ(window->getScale(), 1.0f);
    engine::MenuItemSprite* yes = menuItem(window, 2800001);
    ASSERT_NE(yes, nullptr);
    // The window, the menu inside it and the yes item all carry the tag that was passed in, so a
    // lookup by 2800001 gives a different node depending on the parent it starts from.
    EXPECT_EQ(yes->getParent()->getTag(), 2800001);
    ASSERT_EQ(yes->getParent()->getChildrenCount(), 2u);
    // The no item is reached by its place in the menu, second after yes, so this lookup depends on
    // the order in which the two are added.
    auto* no = dynamic_cast<engine::MenuItemSprite*>(yes->getParent()->getChildren().at(1));
    ASSERT_TRUE(m_Driver.tapNode(no, "no"));
    ASSERT_TRUE(m_Driver.tapNode(yes, "yes"));
    // A point away from both buttons: it must add nothing to pressed and must not reach the button
    // on the scene either.
    Harness::tapAt({20, 20});
    EXPECT_EQ(pressed, (std::vector<std::string>{"no", "yes"}));
    EXPECT_EQ(belowTaps, 0);
    EXPECT_EQ(layer->getChildByTag(2800001), window); // the callbacks do not close it
}

TEST_F(CmUtilWindowTest, SortWindowsListTheirKindsFromTopToBottom)
{
    struct Case {
        ESortTargetType target;
        // Tags of the buttons from top to bottom. They are the sort kinds handed to the callback,
        // not positions: the hero list skips 3, and the material list starts with 2.
        std::vector<int> kinds;
        // Pictures in the same order as kinds. Their numbers do not follow the kind: sort02 is
        // kind 2 in the hero list but kind 1 in the material list.
        std::vector<std::string> pictures;
    };
    const std::vector<Case> cases = {
        {SortTargetHero,
         {1, 2, 4, 5, 6},
         {"commn_button_sort01_off.png", "commn_button_sort02_off.png", "commn_button_sort03_off.png",
          "commn_button_sort04_off.png", "commn_button_sort05_off.png"}},
        {SortTargetMaterial,
         {2, 1, 3},
         {"commn_button_sort06_off.png", "commn_button_sort02_off.png", "commn_button_sort07_off.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::vector<int> pressed;
        engine::Node* window = CmUtil::makeSortSelectWindow(
            layer, c.target,
            [&](engine::Ref* sender, engine::Widget::TouchEventType type) {
                // The widget callback receives the other phases of a touch too. Counting only
                // ENDED makes one tap add one tag.
                if (type == engine::Widget::TouchEventType::ENDED)
                    pressed.push_back(static_cast<engine::Node*>(sender)->getTag());
            },
            4);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getPosition(), engine::Vec2(517, 200));
        Harness::tick(30);
        std::vector<engine::Node*> items;
        for (engine::Node* child : window->getChildren())
            if (dynamic_cast<engine::Button*>(child) != nullptr)
                items.push_back(child);
        // Child order need not match the order on screen, so the buttons are sorted by falling y
        // before they are compared with the table.
        std::sort(items.begin(), items.end(),
                  [](engine::Node* a, engine::Node* b) { return a->getPositionY() > b->getPositionY(); });
        std::vector<int> kinds;
        std::vector<std::string> names;
        for (engine::Node* item : items) {
            kinds.push_back(item->getTag());
            names.push_back(static_cast<engine::Button*>(item)->getNormalTextureName());
            EXPECT_FLOAT_EQ(item->getPositionX(), window->getContentSize().width / 2);
        }
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(names, c.pictures);
        // After the sort the last entry is the lowest button, so the expected tag is 6 for heroes
        // and 3 for materials.
        ASSERT_TRUE(m_Driver.tapNode(items.back(), "last item"));
        EXPECT_EQ(pressed, std::vector<int>{c.kinds.back()});
        // Both lists open at the same position, so the old window has to go before the next one is
        // built and tapped.
        window->removeFromParent();
    }
    // The hero list's middle buttons sit 5 points nearer the centre.
    engine::Node* window = CmUtil::makeSortSelectWindow(layer, SortTargetHero, nullptr, 4);
    const float h = window->getContentSize().height;
    // Kinds 2 and 5 are the second and fourth of five buttons. With a height of 400, for example,
    // they would sit at 200 + 80 - 5 = 275 and 200 - 80 + 5 = 125.
    EXPECT_FLOAT_EQ(window->getChildByTag(2)->getPositionY(), h / 2 + h / 5 - 5);
    EXPECT_FLOAT_EQ(window->getChildByTag(5)->getPositionY(), h / 2 - h / 5 + 5);
}

TEST_F(CmUtilWindowTest, PurchaseWindowsByKindAndCurrency)
{
    Playdata::getInstance()->setValStockHeroEx(5);
    struct Case {
        SBuyInfo info;
        // Tag of the node that the window is expected to gray out. It depends on the purchase:
        // 700006 and 700009 for the first two cases, 700001 for both kinds of extra places.
        int grayoutTag;
        std::string coin;
        std::string useText;
        std::vector<std::string> pictures;
        std::vector<std::string> texts;
    };
    // The third number of each info goes with the currency: 1 expects gold, while 2 and 3 both
    // expect gems. In the second case the leading 21 also selects the picture consum_no21.png.
    const std::vector<Case> cases = {
        {{0, 1, 2, 250, 5}, 700006, "commn_icon_gem.png", "Pay with gems", {"commn_icon_e-recover.png"}, {}},
        {{21, 2, 1, 900, 120}, 700009, "commn_ingitem_coin.png", "Pay with gold", {"consum_no21.png"}, {}},
        {{0, 3, 3, 30, 10},
         700001,
         "commn_icon_gem.png",
         "Pay with gems",
         {"shop_icon_bargrow.png"},
         {"Hero places", "30", "35"}},
        {{0, 4, 2, 30, 10},
         700001,
         "commn_icon_gem.png",
         "Pay with gems",
         {"shop_icon_boxgrow.png"},
         {"Material places", "100", "110"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info.kind);
        engine::Node* cover = engine::Node::create();
        cover->setContentSize(engine::Size(640, 1136));
        // The cover must be on the layer before the window is built, since the window looks it up
        // by tag and hangs the gray-out on it.
        layer->addChild(cover, 0, c.grayoutTag);
        engine::Node* window = CmUtil::makeBuyDetailWindow(layer, 700002, c.info, 3);
        ASSERT_NE(window, nullptr);
        EXPECT_NE(cover->getChildByTag(CmUtil::kGrayoutTag), nullptr);
        const std::vector<std::string> names = pictures(window);
        // The currency picture is expected twice in one window, whereas the item's own picture
        // appears once.
        EXPECT_EQ(count(names, c.coin), 2);
        for (const std::string& picture : c.pictures)
            EXPECT_EQ(count(names, picture), 1) << picture;
        const std::vector<std::string> shown = texts(window);
        EXPECT_EQ(count(shown, c.useText), 1);
        for (const std::string& text : c.texts)
            EXPECT_EQ(count(shown, text), 1) << text;
        auto* held = dynamic_cast<engine::Label*>(window->getChildByTag(700015));
        auto* price = dynamic_cast<engine::Label*>(window->getChildByTag(700016));
        ASSERT_NE(held, nullptr);
        ASSERT_NE(price, nullptr);
        EXPECT_EQ(held->getString(), "You have " + std::to_string(c.info.haveNum));
        EXPECT_EQ(price->getString(), "You need " + std::to_string(c.info.price));
        // Removes cover and window together. The last two cases share tag 700001, and a lookup by
        // tag returns the first match, so a leftover cover could be found in place of the new one.
        layer->removeAllChildren();
    }
}

TEST_F(CmUtilWindowTest, HeroDetailWindowOfASampleHero)
{
    // Number 0, a missing parent and a number without a record (999) each give null, and no window
    // is left on the layer to clean up.
    EXPECT_EQ(CmUtil::commnBaseHeroDetailWindow(layer, 0, 500001, 0, nullptr, 1), nullptr);
    EXPECT_EQ(CmUtil::commnBaseHeroDetailWindow(nullptr, 12, 500001, 0, nullptr, 1), nullptr);
    EXPECT_EQ(CmUtil::commnBaseHeroDetailWindow(layer, 999, 500001, 0, nullptr, 1), nullptr);

    addButtonBelow();
    engine::Node* cover = engine::Node::create();
    // Its tag is the fourth argument of the call below. The three calls above pass 0 there.
    layer->addChild(cover, 0, 500005);
    int backs = 0;
    engine::Node* window = CmUtil::commnBaseHeroDetailWindow(
        layer, 12, 500001, 500005, [&](engine::Ref*) { ++backs; }, 2);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(cover->getChildByTag(CmUtil::kGrayoutTag), nullptr);
    const std::vector<std::string> names = pictures(window);
    EXPECT_EQ(count(names, "hero_no12_face_normal.png"), 1);
    EXPECT_EQ(count(names, "hero_no12_d_seq1.png"), 1);
    // Five gray stars are drawn whatever the rarity and the yellow ones are added to them, so
    // rarity 4 gives 5 gray and 4 yellow. The book windows instead split five stars between the
    // two colours.
    EXPECT_EQ(count(names, "commn_icon_stargray.png"), 5);
    EXPECT_EQ(count(names, "commn_icon_staryellow.png"), 4); // rarity 4
    EXPECT_EQ(count(names, "quest_cockpit_skill_02.png"), 1);
    EXPECT_EQ(count(texts(window), "Piercing Arrow"), 1);
    // The title label is nested: it is child 1001 of child 1000, not of the window itself.
    auto* title = dynamic_cast<engine::Label*>(window->getChildByTag(1000)->getChildByTag(1001));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "");
    engine::MenuItemSprite* back = menuItem(window, 2400001);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getParent()->getTag(), 1);
    Harness::tick(30);
    ASSERT_TRUE(m_Driver.tapNode(back, "back"));
    // Taps beside the back button: backs stays at 1 and the button on the scene gets nothing.
    Harness::tapAt({20, 20});
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(belowTaps, 0);
}

TEST_F(CmUtilWindowTest, BookWindowsOfAMonsterAndABoss)
{
    struct Case {
        bool boss;
        int no;
        // The book windows take neither their own tag nor the cover's as an argument. Both are
        // fixed for each book, so the table lists what the functions use by themselves.
        int tag;
        int grayoutTag;
        std::vector<std::string> texts;
        int yellowStars;
    };
    const std::vector<Case> cases = {
        // Monsters are numbered from 1001 in the book; the sample numbers them from 1.
        {false,
         6,
         2800004,
         800004,
         {"Monster Book", "Thorn Sprite", "No.: " + std::to_string(6 - 1000), "Danger:", "Type: Beast",
          "A small spirit of the briar woods."},
         2},
        {true, 104, 2800005, 800005, {"Boss Book", "Frost Wyrm", "No.: 104", "Type: Spirit"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.no);
        engine::Node* cover = engine::Node::create();
        layer->addChild(cover, 0, c.grayoutTag);
        engine::Node* window = c.boss ? CmUtil::bossBookDetailWindow(layer, c.no, nullptr, 2)
                                      : CmUtil::enemyBookDetailWindow(layer, c.no, nullptr, 2);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getTag(), c.tag);
        EXPECT_NE(cover->getChildByTag(CmUtil::kGrayoutTag), nullptr);
        const std::vector<std::string> shown = texts(window);
        for (const std::string& text : c.texts)
            EXPECT_EQ(count(shown, text), 1) << text;
        const std::vector<std::string> names = pictures(window);
        EXPECT_EQ(count(names, "enemy_no" + std::to_string(c.no) + "_face_book.png"), 1);
        // Yellow and gray add up to five: 2 and 3 for the monster, 5 and 0 for the boss.
        EXPECT_EQ(count(names, "commn_icon_staryellow.png"), c.yellowStars);
        EXPECT_EQ(count(names, "commn_icon_stargray.png"), 5 - c.yellowStars);
        layer->removeAllChildren();
    }
}

TEST_F(CmUtilWindowTest, MaterialDetailWindowShowsCountAndPrice)
{
    addButtonBelow();
    // The owned amount comes from the player state, so it is set before the window is built; 4
    // shows up as "You have : 4".
    Playdata::getInstance()->setValItemMaterial(1003, 4);
    engine::Node* cover = engine::Node::create();
    layer->addChild(cover, 0, 600001);
    int backs = 0;
    engine::Node* window = CmUtil::materialDetailWindow(
        layer, 1003, 600002, 600001, [&](engine::Ref*) { ++backs; }, 2);
    ASSERT_NE(window, nullptr);
    EXPECT_NE(cover->getChildByTag(CmUtil::kGrayoutTag), nullptr);
    const std::vector<std::string> shown = texts(window);
    for (const char* text : {"Material", "Oak Plank", "You have : 4", "Sells for :10G",
                             "Found in treasure chests. Used at the blacksmith."})
        EXPECT_EQ(count(shown, text), 1) << text;
    ASSERT_NE(window->getChildByTag(600007), nullptr);
    // An exact list, so the order counts too: the background comes before the material's picture.
    EXPECT_EQ(pictures(window->getChildByTag(600007)),
              (std::vector<std::string>{"commn_green_bg_00.png", "material_no1003.png"}));
    engine::Node* back = window->getChildByTag(600016);
    ASSERT_NE(back, nullptr);
    Harness::tick(30);
    // Tag 600016 belongs to the node around the button, and its first child is the item that takes
    // the tap.
    ASSERT_TRUE(m_Driver.tapNode(back->getChildren().at(0), "back"));
    Harness::tapAt({20, 20});
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(belowTaps, 0) << "modal like every detail window";

    // A number without a record keeps the frame and leaves the record's parts out.
    engine::Node* empty = CmUtil::materialDetailWindow(layer, 4242, 600003, 0, nullptr, 2);
    // Unlike the hero window, which returns null for an unknown number, this one still returns a
    // window, so callers cannot use null to detect a missing record.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(count(texts(empty), "Oak Plank"), 0);
}

} // namespace
