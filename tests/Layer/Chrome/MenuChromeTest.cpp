/*
 * Builds the menu chrome, the talk windows and the deck strip in a test scene and checks the
 * nodes, texts and button states they leave there. The fixture hangs three layers into the scene
 * and fills the shared Playdata record; a test that needs the chrome then calls build() and finds
 * its parts by tag. Tab presses end in a recording host, so which screen calls were made, and in
 * which order, can be compared afterwards. Playdata is a singleton that the chrome reads, so a
 * test changes the record first, lets a frame run, and then looks at the labels.
 */
#include "Layer/Chrome/MenuChrome.h"
#include "Layer/Chrome/DeckStrip.h"
#include "Layer/Chrome/TalkWindows.h"

#include "../../System/ContentFixture.h"
#include "../../System/WindowTestSupport.h"

#include "System/Character/HbdWarrior.h"
#include "System/Dialog/HbdDialogBuilder.h"
#include "System/Network/HbdNetCom.h"

#include "engine/Layout.h"
#include "engine/PageView.h"
#include "engine/ProgressTimer.h"

#include <gtest/gtest.h>

using testing_support::Harness;
using velorin::DeckStrip;
using velorin::MenuChrome;
using velorin::MenuChromeHost;
using velorin::TalkWindows;
using namespace windowtest;

namespace {

// Takes the place of the screen behind the tabs. A callback appends a short name to calls, so a
// test can compare both the order and the number of presses.
class RecordingHost final : public MenuChromeHost {
public:
    std::vector<std::string> calls;
    // Read through getCycleChenge(). While true, the party labels keep alternating; once false,
    // the change already under way still happens and then the labels rest.
    bool cycle = true;
    void clickTabHome() override { calls.push_back("home"); }
    void clickTabMission() override { calls.push_back("mission"); }
    void clickTabBar() override { calls.push_back("bar"); }
    void clickTabBlacksmith() override { calls.push_back("blacksmith"); }
    void clickTabShop() override { calls.push_back("shop"); }
    void clickTabOther() override { calls.push_back("other"); }
    bool getCycleChenge() const override { return cycle; }
};

// Makes a hero record with the four values the tests care about and leaves the other fields at
// their defaults. The position is normal unless given; the player's own hero in SetUp passes
// HeroPositionUser.
SPlaydataHero owned(const std::string& id, int heroNo, int level, EHeroPosition position = HeroPositionNormal)
{
    SPlaydataHero hero;
    hero.trnHeroId = id;
    hero.heroId = heroNo;
    hero.lv = level;
    hero.position = position;
    return hero;
}

// Prepares the scene layers and a small player record. chrome stays null until build() is called,
// so a test must do that before it uses chrome, status() or party().
class MenuChromeTest : public ContentTest {
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        velorinengine::VleManager::getInstance()->loadTexture("ui_commn");
        base = engine::Node::create();
        overlay = engine::Node::create();
        screen = engine::Node::create();
        // The orders put the base below the screen and the overlay above it. The tutorial talk
        // test relies on this: its button lies on the screen layer, under the window on the
        // overlay.
        scene->addChild(base, 1);
        scene->addChild(screen, 10);
        scene->addChild(overlay, 20);

        Playdata* pd = Playdata::getInstance();
        pd->setUserName("Ria");
        pd->setValLevel(3);
        pd->setValGold(1200);
        pd->setValCharge(35);
        pd->setValStamina(6);
        pd->setIsGoldShow(true);
        pd->setIsChargeShow(true);
        // With -1 the experience bar follows the player's record. Another value, such as the 10
        // set in a later test, is shown in place of the record.
        pd->setUserExpPointCheck(-1);
        pd->addDataHero(owned("own", 1, 3, HeroPositionUser), false);
        pd->addDataHero(owned("h12", 12, 5), false);
        // The first argument picks a hero in the order added above and the last one the place,
        // counted from 0. The own hero at level 3 goes to place 0 and the level 5 hero to place 2.
        pd->setDataPartyHero(0, 0, 0); // places 1 and 3 filled, 2 empty
        pd->setDataPartyHero(1, 0, 2);
    }
    void TearDown() override
    {
        // The chrome was built on the scene's layers and with a pointer to host, so it is released
        // before the base class cleans up. Deleting NetCom also drops the helper list that the
        // party test puts there, which would otherwise reach the next test.
        chrome.reset();
        NetCom::deleteInstance();
        DialogBuilder::deleteInstance();
        ContentTest::TearDown();
    }
    // Called by the tests of the chrome itself. The talk window and deck strip tests go without
    // it, since those functions work directly on the node they are given.
    void build()
    {
        chrome = std::make_unique<MenuChrome>();
        chrome->build(overlay, base, &host);
    }
    engine::Node* status() const { return overlay->getChildByTag(MenuChrome::kStatusWindow); }
    std::string label(engine::Node* parent, int tag) const
    {
        auto* node = dynamic_cast<engine::Label*>(parent->getChildByTag(tag));
        return node != nullptr ? node->getString() : "<none>";
    }
    // Goes from the status window through the frame to the bar. The cast is unchecked, so both
    // nodes have to exist, which means build() must have run.
    float expBar() const
    {
        return static_cast<engine::ProgressTimer*>(
                   status()->getChildByTag(MenuChrome::kExpFrame)->getChildByTag(MenuChrome::kExpBar))
            ->getPercentage();
    }
    // The party window hangs on the base layer, unlike the status window, which is on the overlay.
    engine::Node* party() const { return base->getChildByTag(MenuChrome::kPartyWindow); }

    // Plain pointers to nodes that SetUp adds to the scene; the fixture does not delete them
    // itself.
    engine::Node* base = nullptr;
    engine::Node* overlay = nullptr;
    engine::Node* screen = nullptr;
    RecordingHost host;
    // Declared after host, so it would be destroyed before host even without the reset in
    // TearDown.
    std::unique_ptr<MenuChrome> chrome;
};

TEST(MenuChromeRules, ExperienceBarNeverWraps)
{
    struct Case {
        int64_t exp;
        int64_t need;
        int percent;
    };
    // The percentage is 100 minus the missing share in whole numbers, which rounds the bar up: for
    // 1 of 3 it is 100 - 2 * 100 / 3 = 100 - 66 = 34, where a plain 1 * 100 / 3 would give 33. The
    // last row needs 64 bits: cut to a signed 32-bit number, 4000000000 becomes -294967296 and the
    // bar would be empty instead of full.
    const std::vector<Case> cases = {
        {0, 100, 0},
        {50, 100, 50},
        {1, 3, 34},
        {100, 100, 100},
        {150, 100, 100}, // a server value past the local table fills the bar
        {-5, 100, 0},
        {10, 0, 100},
        {0, 0, 100}, // the last level is full
        {4000000000LL, 25, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuChrome::expBarPercent(c.exp, c.need), c.percent) << c.exp << " of " << c.need;
}

// No frame runs between build() and the checks, so build() itself has to fill in the values and
// not leave that to the first refresh.
TEST_F(MenuChromeTest, StatusWindowsShowThePlayer)
{
    build();
    engine::Node* window = status();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(count(pictures(window), "commn_window_05.png"), 1);
    EXPECT_EQ(label(window, MenuChrome::kNameText), "Ria");
    EXPECT_EQ(label(window, MenuChrome::kRankText), "Rank:3");
    EXPECT_EQ(label(window, MenuChrome::kGoldText), "1200");
    EXPECT_EQ(label(window, MenuChrome::kGemText), "35");
    // SetUp provides the 6; the 11 is the maximum that the chrome finds for this player.
    EXPECT_EQ(label(window, MenuChrome::kStaminaText), "6/11");
    EXPECT_EQ(window->getChildByTag(MenuChrome::kRankText)->getColor(), engine::Color3B::YELLOW);
    EXPECT_EQ(window->getChildByTag(MenuChrome::kStaminaText)->getColor(), engine::Color3B(64, 255, 160));
    EXPECT_EQ(count(pictures(window), "hero_no1_d_seq0.png"), 1); // the own hero
    // Status pieces sit where the layout puts them, from the window's top-left corner.
    engine::Node* gemIcon = window->getChildByTag(MenuChrome::kGemIcon);
    // The layout counts down from the window's top while nodes count up from the bottom, so y is
    // flipped: 190 - 115 - 24 = 51. The 24 is half of the icon's 48, because the position is its
    // middle. The icon therefore sits at (454, 51) and the text starts 20 past the icon's right
    // edge, at (498, 51).
    EXPECT_EQ(gemIcon->getPosition(), engine::Vec2(430 + 24, 190 - 115 - 24));
    EXPECT_EQ(window->getChildByTag(MenuChrome::kGemText)->getPosition(), engine::Vec2(430 + 48 + 20, 190 - 115 - 24));
    engine::Node* today = overlay->getChildByTag(MenuChrome::kTodayGoldWindow);
    ASSERT_NE(today, nullptr);
    EXPECT_EQ(label(today, MenuChrome::kTodayGoldText), "0");
    EXPECT_NE(today->getChildByTag(MenuChrome::kTodayGoldButton), nullptr);
    for (int i = 0; i < MenuChrome::kTabCount; ++i) {
        // Stops the test at a missing tab, before the next line looks for pictures inside it.
        ASSERT_NE(chrome->getTab(i), nullptr) << i;
        EXPECT_EQ(pictures(chrome->getTab(i)).front(), "commn_button_main_0" + std::to_string(i) + "_off.png");
    }
    // Tabs run from 0 to 5. An index on either side of that range gives null instead of reading
    // outside the tabs.
    EXPECT_EQ(chrome->getTab(6), nullptr);
    EXPECT_EQ(chrome->getTab(-1), nullptr);
}

// The labels follow the record when updateBaseUI() runs, so a tick stands between a change and its
// check. Scheduling the call on the overlay makes the tick do what a running screen does.
TEST_F(MenuChromeTest, StatusFollowsThePlayerFrameByFrame)
{
    build();
    // The scene base refreshes the chrome first in every frame.
    overlay->schedule([this](float) { chrome->updateBaseUI(); }, "refresh");
    Playdata* pd = Playdata::getInstance();
    // Whatever the name suggests, the value counts as experience already gained: 52 of 105 leaves
    // 53 missing, and 100 - 53 * 100 / 105 = 100 - 50 = 50.
    pd->setValNextExp(52); // level 3 needs 105
    Harness::tick();
    EXPECT_FLOAT_EQ(expBar(), 50);

    pd->addValGold(300);
    pd->addValCharge(-5);
    Harness::tick();
    EXPECT_EQ(label(status(), MenuChrome::kGoldText), "1500");
    EXPECT_EQ(label(status(), MenuChrome::kGemText), "30");

    pd->setIsGoldShow(false);
    pd->setIsChargeShow(false);
    pd->addValGold(1);
    Harness::tick();
    EXPECT_FALSE(status()->getChildByTag(MenuChrome::kGoldIcon)->isVisible());
    EXPECT_FALSE(status()->getChildByTag(MenuChrome::kGoldText)->isVisible());
    EXPECT_EQ(label(status(), MenuChrome::kGoldText), "1501"); // still counted
    // Gold and gems differ when hidden: the gold text goes on counting out of sight, while the gem
    // text turns to 0 although the record still holds 30.
    EXPECT_EQ(label(status(), MenuChrome::kGemText), "0");
    // A second frame without any change to the record must not bring the hidden icon back.
    Harness::tick();
    EXPECT_FALSE(status()->getChildByTag(MenuChrome::kGoldIcon)->isVisible());

    pd->setValNextExp(500); // more than the level needs: full, not wrapped
    Harness::tick();
    EXPECT_FLOAT_EQ(expBar(), 100);
    pd->setUserExpPointCheck(10); // the tutorial's check value wins over the record
    Harness::tick();
    // All whole numbers: 95 * 100 / 105 = 90, so the bar stands at 10. The record still holds 500,
    // which alone would fill it.
    EXPECT_FLOAT_EQ(expBar(), 100 - (105 - 10) * 100 / 105);
    // The check value of 10 is still set, so the full bar comes from the level having no entry in
    // the table, not from the experience.
    pd->setValLevel(50); // past the level table
    Harness::tick();
    EXPECT_FLOAT_EQ(expBar(), 100);
    EXPECT_EQ(label(status(), MenuChrome::kRankText), "Rank:50");

    // Back to level 3, where the maximum was 11, so that a stamina of 11 is exactly full.
    pd->setValLevel(3);
    pd->setValStamina(11);
    Harness::tick();
    EXPECT_EQ(label(status(), MenuChrome::kStaminaText), "11/11");
    EXPECT_FLOAT_EQ(static_cast<engine::ProgressTimer*>(
                        status()->getChildByTag(MenuChrome::kStaminaFrame)->getChildByTag(MenuChrome::kStaminaBar))
                        ->getPercentage(),
                    100);
}

// A disabled tab can be the selected one, with an "_on" picture, or a locked one, with a
// "_disable" picture. isEnabled() cannot tell these apart, so the disabled picture is compared as
// well.
TEST_F(MenuChromeTest, TabsSelectLockAndCallTheScreen)
{
    build();
    const auto disabledPicture = [&](int i) { return pictures(chrome->getTab(i)->getDisabledImage()).front(); };
    chrome->initSelectTabTogglebutton(3);
    for (int i = 0; i < MenuChrome::kTabCount; ++i)
        EXPECT_EQ(chrome->getTab(i)->isEnabled(), i != 3) << i;
    EXPECT_EQ(disabledPicture(3), "commn_button_main_03_on.png");

    // With true, the whole row is disabled. The listed tabs 0 and 2 look locked, while the others
    // take the selected picture although they do not react either.
    chrome->selectDisableTabTogglebutton({0, 2}, true);
    for (int i = 0; i < MenuChrome::kTabCount; ++i)
        EXPECT_FALSE(chrome->getTab(i)->isEnabled()) << i;
    for (int i : {1, 3, 4, 5})
        EXPECT_EQ(disabledPicture(i), "commn_button_main_0" + std::to_string(i) + "_on.png");
    for (int i : {0, 2})
        EXPECT_EQ(disabledPicture(i), "commn_button_main_0" + std::to_string(i) + "_disable.png");
    // With false, the tabs that are not listed become usable again, including those disabled by
    // the call before. The entries 9 and -4 match no tab and are passed over.
    chrome->selectDisableTabTogglebutton({1, 9, -4}, false);
    for (int i = 0; i < MenuChrome::kTabCount; ++i)
        EXPECT_EQ(chrome->getTab(i)->isEnabled(), i != 1) << i;
    // The second argument is a button tag and not an index. Tags start at 47 for tab 0, so 49 is
    // tab 2, the one exception to the disabling.
    chrome->setTabButtonIs(false, 49);
    for (int i = 0; i < MenuChrome::kTabCount; ++i)
        EXPECT_EQ(chrome->getTab(i)->isEnabled(), i == 2) << i;

    // Selecting tab 0 enables the other five again; after the call above just tab 2 could be
    // tapped.
    chrome->initSelectTabTogglebutton(0);
    // Any value but 0 would do here: the check further down shows that a tab press sets the start
    // index back to 0.
    Playdata::getInstance()->setSceneStartIndex(4);
    const std::vector<std::string> names = {"mission", "bar", "blacksmith", "shop", "other"};
    for (int i = 1; i < MenuChrome::kTabCount; ++i)
        ASSERT_TRUE(m_Driver.tapNode(chrome->getTab(i), "tab " + std::to_string(i)));
    EXPECT_FALSE(m_Driver.tryTap(chrome->getTab(0))); // the screen's own tab is locked
    EXPECT_EQ(host.calls, names);
    EXPECT_EQ(Playdata::getInstance()->getSceneStartIndex(), 0);
    // Calls the handler directly, since tab 0 is disabled and cannot be tapped. 47 is its tag and
    // leads to "home"; 53 is one past the last tab's 52 and must add nothing, which leaves five
    // taps and one direct call, six in all.
    chrome->tabButtonCb(nullptr, 47);
    chrome->tabButtonCb(nullptr, 53);
    EXPECT_EQ(host.calls.back(), "home");
    EXPECT_EQ(host.calls.size(), 6u);
}

// Places share a fixed numbering: the figure of place i has tag 28 + i and its text 36 + i, with
// the helper as place 3. Figures stand 140 apart, so place 2 is at 95 + 2 * 140 = 375 and the
// helper at 95 + 3 * 140 = 515.
TEST_F(MenuChromeTest, PartyBlocksAlternateLevelAndHitPoints)
{
    build();
    engine::Node* window = party();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->getChildByTag(28), nullptr);
    EXPECT_EQ(window->getChildByTag(29), nullptr);
    EXPECT_EQ(window->getChildByTag(37), nullptr);
    ASSERT_NE(window->getChildByTag(30), nullptr);
    EXPECT_EQ(window->getChildByTag(28)->getPosition(), engine::Vec2(95, 85));
    auto* figure = dynamic_cast<Warrior*>(window->getChildByTag(28));
    ASSERT_NE(figure, nullptr); // the battle's own figure, as a still portrait
    EXPECT_FALSE(figure->getUpdateZorder());
    EXPECT_EQ(window->getChildByTag(30)->getPosition(), engine::Vec2(375, 85));
    const velorinengine::SHeroInfo* kael = velorinengine::VleIF::getInstance()->getHeroInfo(12);
    // The expected hit points are asked from the same calculation at level 5, so the test holds
    // when the hero's values in the content change.
    const std::string kaelHp =
        "HP:" +
        std::to_string(velorinengine::VleManager::getInstance()->getMax(velorinengine::StatusHp, kael, 5, 0, 0));
    EXPECT_EQ(label(window, 38), kaelHp);
    EXPECT_EQ(count(pictures(window->getChildByTag(30)), "quest_cockpit_skill_02.png"), 1);

    // Switches the filled places from hit points to levels at once and starts the alternation. The
    // first change back is given 181 frames, the later ones 180.
    chrome->updateBaseHeroDeckOfLevel();
    EXPECT_EQ(label(window, 36), "Lv:3");
    EXPECT_EQ(label(window, 38), "Lv:5");
    Harness::tick(181);
    EXPECT_EQ(label(window, 38), kaelHp);
    EXPECT_EQ(window->getChildByTag(37), nullptr); // the empty place is skipped
    Harness::tick(180);
    EXPECT_EQ(label(window, 38), "Lv:5");
    host.cycle = false;
    Harness::tick(180);
    EXPECT_EQ(label(window, 38), kaelHp); // the last tick, then it stops
    Harness::tick(400);
    EXPECT_EQ(label(window, 38), kaelHp);

    SPlaydataFriend helper;
    helper.userId = "f1";
    helper.name = "Mira";
    helper.hero = owned("f", 5, 4);
    // The helper list has to be in place before addFriendCharacter(), whose argument is an index
    // into it. With one entry, 1 and -1 are outside the list and must add neither a figure nor a
    // text.
    NetCom::getInstance()->setQuestUseFriend({helper});
    chrome->addFriendCharacter(1);
    chrome->addFriendCharacter(-1);
    EXPECT_EQ(window->getChildByTag(31), nullptr);
    chrome->addFriendCharacter(0);
    ASSERT_NE(window->getChildByTag(31), nullptr);
    EXPECT_EQ(window->getChildByTag(31)->getPosition(), engine::Vec2(515, 85));
    EXPECT_EQ(label(window, 39).substr(0, 3), "HP:");
    // Figure and text are separate children of the window, so both tags are checked after the
    // removal.
    chrome->removeFriendCharacter();
    EXPECT_EQ(window->getChildByTag(31), nullptr);
    EXPECT_EQ(window->getChildByTag(39), nullptr);
    chrome->setVisibleHeroDeckWindow(false);
    EXPECT_FALSE(chrome->getDeckWindow()->isVisible());
}

// Both dialogs use the same tag on the same parent. Opening the second one while the first is
// there must swap them, so that a conversation goes on without the window shrinking and growing
// between two lines.
TEST_F(MenuChromeTest, TalkDialogIsReplacedWithoutAnimation)
{
    int fired = 0;
    Dialog* first = TalkWindows::addTalkDailog(
        overlay, "story_quest1_1", [&](engine::Touch*, engine::Event*) { ++fired; }, true, 1, nullptr, true,
        CharKindPeople, 10);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(overlay->getChildByTag(dialogtag::kTalkDialog), first);
    // No frame has run yet, so this is the very start of the opening animation. The second dialog
    // is looked at equally early and already has its full size.
    EXPECT_FLOAT_EQ(first->getWindowNode()->getScale(), 0.001f); // opening
    EXPECT_GT(first->getWindowNode()->getChildByTag(dialogtag::kNextIcon)->getNumberOfRunningActions(), 0u);

    Dialog* second =
        TalkWindows::addTalkDailog(overlay, "story_quest1_2", nullptr, false, 12, nullptr, true, CharKindHero, 10);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(overlay->getChildByTag(dialogtag::kTalkDialog), second);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_FLOAT_EQ(second->getWindowNode()->getScale(), 1.0f);
    EXPECT_EQ(second->getWindowNode()->getChildByTag(dialogtag::kNextIcon), nullptr);
    EXPECT_EQ(texts(second).at(0), "Then we clear the road. Stay close, everyone.");
    // getChildByTag() stops at the first match and would not notice a leftover dialog behind it,
    // so the children are counted.
    size_t talks = 0;
    for (engine::Node* child : overlay->getChildren())
        talks += child->getTag() == dialogtag::kTalkDialog ? 1 : 0;
    EXPECT_EQ(talks, 1u);
}

// The grey layer and the window inside it carry the same tag on two levels, so the lookup is done
// twice. below counts the taps that reach the button underneath, which tells whether the layer let
// them through.
TEST_F(MenuChromeTest, TutorialTalkWindowTakesTouchesWhileShown)
{
    int below = 0;
    addButtonBelow(screen, below, 0);

    TalkWindows::setVisibleNavigatorgTalkWindow(overlay, true, true);
    engine::Node* grey = overlay->getChildByTag(TalkWindows::kTutorialTalk);
    ASSERT_NE(grey, nullptr);
    engine::Node* window = grey->getChildByTag(TalkWindows::kTutorialTalk);
    ASSERT_NE(window, nullptr);
    auto* text = dynamic_cast<CustomText*>(window->getChildByTag(TalkWindows::kTutorialTalkText));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(shownText(text), "Lumi is waiting. Tap to go on!");
    // Lets the opening finish first: the bounding box depends on the scale, so its corner is
    // meaningful once the scale is 1.
    Harness::tick(40);
    EXPECT_FLOAT_EQ(window->getScale(), 1.0f);
    EXPECT_EQ(window->getBoundingBox().origin, engine::Vec2(120, 538));
    Harness::tapAt({320, 200});
    EXPECT_EQ(below, 0);

    TalkWindows::setVisibleNavigatorgTalkWindow(overlay, false, true);
    // At 60 frames a second the wait of 0.4 s is 24 frames. After 10 the layer must still be
    // there; 40 more cover the rest of the wait and the closing.
    Harness::tick(10);
    EXPECT_TRUE(grey->isVisible()); // waits 0.4 s first
    Harness::tick(40);
    EXPECT_FALSE(grey->isVisible());
    Harness::tapAt({320, 200});
    EXPECT_EQ(below, 1);

    // With false as the last argument, showing and hiding take effect within the call, so no tick
    // is needed before the checks.
    TalkWindows::setVisibleNavigatorgTalkWindow(overlay, true, false);
    EXPECT_TRUE(grey->isVisible());
    TalkWindows::setVisibleNavigatorgTalkWindow(overlay, false, false);
    EXPECT_FALSE(grey->isVisible());
    Harness::tapAt({320, 200});
    EXPECT_EQ(below, 2);
}

TEST_F(MenuChromeTest, DeckStripArrowsAndNumberFollowThePageView)
{
    engine::PageView* pages = engine::PageView::create();
    pages->setContentSize(engine::Size(640, 400));
    for (int i = 0; i < 4; ++i)
        pages->addPage(engine::Layout::create());
    // The deck strip finds the page view by this tag on the screen node, so it has to be added
    // before the arrows are made.
    screen->addChild(pages, 0, DeckStrip::kPageView);
    DeckStrip::addHeroDeckEditLeftRight(screen);
    engine::Node* left = screen->getChildByTag(DeckStrip::kLeftArrow);
    engine::Node* right = screen->getChildByTag(DeckStrip::kRightArrow);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_FALSE(left->isVisible());
    EXPECT_TRUE(right->isVisible());
    struct Case {
        int page;
        bool left;
        bool right;
    };
    // The first page has no left arrow and the last no right one; pages between have both. The
    // caption counts from 1, so page 0 reads "Party No.1". Ending on page 0 leaves the left arrow
    // hidden, which the last check of this test builds on.
    for (const Case& c : std::vector<Case>{{1, true, true}, {2, true, true}, {3, true, false}, {0, false, true}}) {
        pages->turnToPage(c.page);
        DeckStrip::visibleEditLeftRight(screen);
        DeckStrip::updateDeckNo(screen);
        EXPECT_EQ(left->isVisible(), c.left) << c.page;
        EXPECT_EQ(right->isVisible(), c.right) << c.page;
        EXPECT_EQ(texts(screen->getChildByTag(DeckStrip::kCaption)).at(0), "Party No." + std::to_string(c.page + 1));
    }
    // The arrows nudge outwards and come back (an action's first frame only starts it).
    const float start = right->getPositionX();
    Harness::tick(19);
    EXPECT_NEAR(right->getPositionX(), start + 15, 0.5f);
    Harness::tick(18);
    EXPECT_NEAR(right->getPositionX(), start, 0.5f);

    // Without the page view nothing changes.
    screen->removeChildByTag(DeckStrip::kPageView);
    // The call must cope with the missing page view and leave the arrows as they were: the left
    // one is still hidden from page 0.
    DeckStrip::visibleEditLeftRight(screen);
    EXPECT_FALSE(left->isVisible());
}

} // namespace
