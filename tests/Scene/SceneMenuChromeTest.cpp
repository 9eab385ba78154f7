// The menu chrome on a real scene base: a footer tab changes the screen through the save of the
// screen it leaves, and the status windows follow the player state frame by frame.

#include "Scene/ScreenFixture.h"

#include "Layer/Chrome/DeckStrip.h"
#include "Layer/Chrome/MenuChrome.h"
#include "System/HbdSceneBaseTypes.h"

#include "engine/Label.h"
#include "engine/Layout.h"
#include "engine/MenuItemSprite.h"
#include "engine/PageView.h"

using namespace velorin;

namespace {

// A menu screen's tab operations: every other screen's tab stores that screen and starts the
// scene change, then the base operation marks the tab.
class TabScreen : public TestScreen {
public:
    static engine::Scene* createScene(int saveType, TabScreen** out)
    {
        auto* screen = new TabScreen();
        screen->init();
        screen->autorelease();
        screen->m_SaveType = saveType;
        *out = screen;
        return screen->createSceneBase(CmMenuMenu, false);
    }
    void clickTabMission() override
    {
        goTo(NextSceneMission);
        SceneBase::clickTabMission();
    }
    void clickTabBlacksmith() override
    {
        goTo(NextSceneBlacksmith);
        SceneBase::clickTabBlacksmith();
    }
    void clickTabBar() override { SceneBase::clickTabBar(); } // its own tab
};

class SceneMenuChromeTest : public ScreenFixture {
protected:
    std::string label(std::initializer_list<int> path)
    {
        auto* node = dynamic_cast<engine::Label*>(m_Driver.find(path));
        return node != nullptr ? node->getString() : "<none>";
    }
};

TEST_F(SceneMenuChromeTest, AFooterTabSavesThenReachesItsScreen)
{
    logInAndLoad();
    TabScreen* screen = nullptr;
    ASSERT_TRUE(m_Driver.start([&] { return TabScreen::createScene(SaveTypeBar, &screen); }));
    screen->initSelectTabTogglebutton(2);
    EXPECT_FALSE(screen->getMenuChrome().getTab(2)->isEnabled());
    pd->setSceneStartIndex(4);
    pd->saveSetFlag(); // the tavern's decks go to the server before it is left

    ASSERT_TRUE(m_Driver.tap({SceneBase::kOverlayLayerTag, MenuChrome::kTabHome, MenuChrome::kTabHome + 3}));
    EXPECT_EQ(pd->getSceneStartIndex(), 0);
    EXPECT_FALSE(screen->getMenuChrome().getTab(3)->isEnabled()); // marked while the save runs
    ASSERT_TRUE(m_Driver.waitForScreen("SceneBlacksmith", 600));
    ASSERT_FALSE(m_Server->paths().empty());
    EXPECT_EQ(m_Server->paths().back(), "/bar/deck/choice");
    EXPECT_FALSE(pd->getSaveFlag());
    // The stand-in is a menu screen too: it has the chrome.
    EXPECT_NE(m_Driver.find({SceneBase::kOverlayLayerTag, MenuChrome::kStatusWindow}), nullptr);
}

TEST_F(SceneMenuChromeTest, StatusWindowsFollowThePlayerEveryFrame)
{
    logInAndLoad();
    TabScreen* screen = nullptr;
    ASSERT_TRUE(m_Driver.start([&] { return TabScreen::createScene(SaveTypeHome, &screen); }));
    m_Driver.step();
    const std::initializer_list<int> gold = {SceneBase::kOverlayLayerTag, MenuChrome::kStatusWindow,
                                             MenuChrome::kGoldText};
    EXPECT_EQ(label(gold), std::to_string(pd->getValGold()));
    EXPECT_EQ(label({SceneBase::kOverlayLayerTag, MenuChrome::kStatusWindow, MenuChrome::kNameText}),
              pd->getUserName());
    pd->addValGold(250);
    pd->setValLevel(pd->getValLevel() + 1);
    m_Driver.step();
    EXPECT_EQ(label(gold), std::to_string(pd->getValGold()));
    EXPECT_EQ(label({SceneBase::kOverlayLayerTag, MenuChrome::kStatusWindow, MenuChrome::kRankText}),
              Localization::getInstance()->getString("word_rank") + std::to_string(pd->getValLevel()));
    pd->setIsGoldShow(false);
    m_Driver.step();
    EXPECT_FALSE(m_Driver.find(gold)->isVisible());

    // The tab of the screen itself only marks it; nothing changes scene.
    screen->initSelectTabTogglebutton(0);
    screen->getMenuChrome().setTabButtonIs(true, 0);
    ASSERT_TRUE(m_Driver.tap({SceneBase::kOverlayLayerTag, MenuChrome::kTabHome, MenuChrome::kTabHome + 2}));
    m_Driver.step(60);
    EXPECT_EQ(m_Driver.screenName(), "TestScreen");
    EXPECT_FALSE(screen->getMenuChrome().getTab(2)->isEnabled());
}

} // namespace

// The scene base's own deck-strip and status operations reach the strip and the menu chrome.
TEST_F(SceneMenuChromeTest, TheBaseDrivesTheDeckStripAndWritesScoreAndGems)
{
    logInAndLoad();
    TabScreen* screen = nullptr;
    ASSERT_TRUE(m_Driver.start([&] { return TabScreen::createScene(SaveTypeHome, &screen); }));
    engine::PageView* pages = engine::PageView::create();
    pages->setContentSize(engine::Size(640, 400));
    for (int i = 0; i < 4; ++i)
        pages->addPage(engine::Layout::create());
    screen->addChild(pages, 0, DeckStrip::kPageView);
    screen->addHeroDeckEditLeftRight();
    ASSERT_NE(screen->getChildByTag(DeckStrip::kLeftArrow), nullptr);
    EXPECT_FALSE(screen->getChildByTag(DeckStrip::kLeftArrow)->isVisible());
    pages->turnToPage(3);
    screen->visibleEditLeftRight();
    screen->updateDeckNo();
    EXPECT_TRUE(screen->getChildByTag(DeckStrip::kLeftArrow)->isVisible());
    EXPECT_FALSE(screen->getChildByTag(DeckStrip::kRightArrow)->isVisible());
    EXPECT_EQ(label({SceneBase::kScreenLayerTag, DeckStrip::kCaption, DeckStrip::kCaptionText}),
              Localization::getInstance()->getString("word_deck") + "4");

    screen->setScore(321);
    screen->setJem(45);
    EXPECT_EQ(label({SceneBase::kOverlayLayerTag, MenuChrome::kTodayGoldWindow, MenuChrome::kTodayGoldText}), "321");
    EXPECT_EQ(label({SceneBase::kOverlayLayerTag, MenuChrome::kStatusWindow, MenuChrome::kGemText}), "45");
}
