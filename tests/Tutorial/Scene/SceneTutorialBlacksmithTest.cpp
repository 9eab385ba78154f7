// The tutorial blacksmith against the local game server, started over the state the tutorial
// leaves before the lesson (steps 1 to 5 done, the own hero at the start of its weapon line, the
// lesson's gold and materials): the script walked by taps, the save's requests, the state after
// it; a save that fails; a progress already past the lesson.

#include "Scene/BlacksmithShopFixture.h"

#include "Layer/HbdLayerSynthesis.h"
#include "Scene/HbdSceneBlacksmithWindows.h"
#include "Tutorial/Layer/HbdLayerTutoSynthesis.h"
#include "Tutorial/Scene/HbdSceneTutorialBlacksmith.h"

#include "engine/MenuItem.h"
#include "engine/ScrollView.h"

namespace {

using velorin::LayerSynthesis;
using velorin::SceneTutorialBlacksmith;
using Screen = SceneTutorialBlacksmith;
constexpr int kScreen = velorin::SceneBase::kScreenLayerTag;
constexpr int kOverlay = velorin::SceneBase::kOverlayLayerTag;

class SceneTutorialBlacksmithTest : public BlacksmithShopFixture {
protected:
    void prepareUser(gameserver::User& user) override
    {
        // The own hero first; another hero of the player's own after it; a rental hero last.
        user.heroes = {{"H1", 0, 1, 3, 0, 0, 1001, 2001}, {"H2", 0, 5, 2}, {"H3", 3, 26, 2}};
        user.mileage = 5000;
        user.materials = {{8, 1}, {1004, 5}};
        user.tutorial = {1, 2, 3, 4, 5};
    }

    Screen* start()
    {
        m_Server->clearRequests();
        EXPECT_TRUE(m_Driver.start([] { return SceneTutorialBlacksmith::createScene(CmMenuMenu, false); }));
        return dynamic_cast<Screen*>(m_Driver.screen());
    }

    // The talk that takes a tap, once it stands open.
    bool tapTalk(int sequence, int step)
    {
        if (!m_Driver.waitFor<Screen>(sequence, step, 600))
            return false;
        if (!m_Driver.runUntil([this] { return m_Driver.find({kOverlay, NodeTagTalkDialog}) != nullptr; }, 60, "talk"))
            return false;
        m_Driver.step(30);
        return m_Driver.tap({kOverlay, NodeTagTalkDialog});
    }

    bool tapItem(std::initializer_list<int> windowPath, int tag)
    {
        std::vector<int> path{kScreen};
        path.insert(path.end(), windowPath.begin(), windowPath.end());
        engine::Node* window = m_Driver.scene();
        for (int t : path)
            window = window != nullptr ? window->getChildByTag(t) : nullptr;
        engine::Node* menu = window != nullptr ? window->getChildByTag(tag) : nullptr;
        return m_Driver.tapNode(menu != nullptr ? menu->getChildByTag(tag) : nullptr, std::to_string(tag));
    }

    engine::Node* heroCell(int index)
    {
        auto* view = dynamic_cast<engine::ScrollView*>(
            m_Driver.find({kScreen, Screen::kHeroWindow, velorin::BlacksmithWindows::kScrollView}));
        return view != nullptr ? view->getChildByTag(index) : nullptr;
    }

    // From the opening talk to the popup's success message tapped.
    void walkLesson()
    {
        ASSERT_TRUE(tapTalk(Screen::SeqOpening, 0));
        ASSERT_TRUE(tapTalk(Screen::SeqOpening, 1));
        ASSERT_TRUE(m_Driver.waitFor<Screen>(Screen::SeqOpening, 2, 60));
        m_Driver.step(5);
        // Off the script: no home, no material list.
        ASSERT_NE(m_Driver.find({kScreen, velorin::BlacksmithWindows::kMenuWindow}), nullptr);
        ASSERT_TRUE(tapItem({velorin::BlacksmithWindows::kMenuWindow}, velorin::BlacksmithWindows::kMenuSynthButton));
        for (int step = 2; step <= 6; ++step)
            ASSERT_TRUE(tapTalk(Screen::SeqHero, step));
        ASSERT_TRUE(m_Driver.waitFor<Screen>(Screen::SeqHero, 7, 60));
        m_Driver.step(5);
        // Any other hero only changes the selection; the player's own leads on.
        ASSERT_TRUE(m_Driver.tapNode(heroCell(1), "hero 1"));
        EXPECT_EQ(screen()->getSeqStep(), 7);
        EXPECT_EQ(screen()->getSelectIndex(), 1);
        ASSERT_TRUE(m_Driver.tapNode(heroCell(0), "hero 0"));
        ASSERT_TRUE(tapTalk(Screen::SeqHero, 8));
        walkPopup();
    }

    // From the popup's weapon button to its success message tapped.
    void walkPopup()
    {
        ASSERT_TRUE(m_Driver.waitFor<Screen>(Screen::SeqHero, 10, 600));
        m_Driver.step(30);
        ASSERT_TRUE(tapItem({Screen::kPopupTag, LayerSynthesis::kMainWindowTag}, LayerSynthesis::kWeaponButtonTag));
        for (int step = 11; step <= 13; ++step)
            ASSERT_TRUE(tapTalk(Screen::SeqHero, step));
        ASSERT_TRUE(m_Driver.waitFor<Screen>(Screen::SeqHero, 14, 60));
        m_Driver.step(5);
        ASSERT_TRUE(tapItem({Screen::kPopupTag, LayerSynthesis::kCheckWindowTag}, LayerSynthesis::kPowerUpButtonTag));
        m_Driver.step(30);
        ASSERT_NE(m_Driver.find({kOverlay, NodeTagTalkDialog}), nullptr);
        EXPECT_EQ(popupState(), 0); // the question's talk came
        ASSERT_TRUE(m_Driver.answerYesNo(LayerSynthesis::kYesNoTag, false));
        m_Driver.step(30);
        ASSERT_NE(m_Driver.find({kOverlay, NodeTagTalkDialog}), nullptr);
        EXPECT_EQ(popupState(), 0); // the no's talk came, and the question again
        EXPECT_NE(m_Driver.openYesNoWindow(LayerSynthesis::kYesNoTag), nullptr);
        EXPECT_EQ(screen()->getSeqStep(), 14);
        ASSERT_TRUE(m_Driver.answerYesNo(LayerSynthesis::kYesNoTag, true));
        ASSERT_TRUE(m_Driver.runUntil(
            [this] {
                return findTag(m_Driver.find({kScreen, Screen::kPopupTag}), LayerSynthesis::kMessageButtonTag);
            },
            400, "success message"));
        m_Driver.step(40);
        engine::Node* menu = findTag(m_Driver.find({kScreen, Screen::kPopupTag}), LayerSynthesis::kMessageButtonTag);
        ASSERT_TRUE(m_Driver.tapNode(menu->getChildByTag(LayerSynthesis::kMessageButtonTag), "message OK"));
    }

    int popupState()
    {
        auto* popup = dynamic_cast<velorin::LayerTutoSynthesis*>(m_Driver.find({kScreen, Screen::kPopupTag}));
        return popup != nullptr ? popup->m_TutoState : -1;
    }
    Screen* screen() { return dynamic_cast<Screen*>(m_Driver.screen()); }
};

TEST_F(SceneTutorialBlacksmithTest, TheLessonPowersUpTheOwnHerosWeaponOnTheServerAndGoesToTheTutorialHome)
{
    Screen* blacksmith = start();
    ASSERT_NE(blacksmith, nullptr);
    // The player's own hero is the one powered up, as the save sends it; not the last non-rental.
    EXPECT_EQ(blacksmith->getDesignatedHero(), pd->getUserHeroIndex());
    EXPECT_EQ(blacksmith->getDesignatedHero(), 0);
    walkLesson();
    ASSERT_TRUE(m_Driver.waitForScreen("SceneTutorialHome", 600));

    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/etc/tutorial/save", "/blacksmith/strengthening"}));
    const std::vector<std::string> synth = bodiesOf("/blacksmith/strengthening");
    ASSERT_EQ(synth.size(), 1u);
    EXPECT_NE(synth[0].find("\"trnHeroId\":\"H1\""), std::string::npos) << synth[0];
    EXPECT_NE(synth[0].find("\"equipageId\":\"1002\""), std::string::npos) << synth[0];
    const gameserver::User user = serverUser();
    EXPECT_EQ(user.heroes[0].weaponId, 1002);
    EXPECT_EQ(user.mileage, 4000);
    EXPECT_EQ(user.tutorial, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Locally: paid for, the weapon left for the reload to bring.
    EXPECT_TRUE(pd->isCompTutorial(6));
    EXPECT_EQ(pd->getValGold(), 4000u);
    EXPECT_EQ(pd->getValItemMaterial(8), 0);
    EXPECT_EQ(pd->getValItemMaterial(1004), 0);
    EXPECT_EQ(pd->getDataHero(0)->weaponId, 1001);
}

TEST_F(SceneTutorialBlacksmithTest, EnteredForTheOwnHerosPowerUpTheListIsBuiltBehindTheOpenPopup)
{
    pd->setSceneStartIndex(1);
    pd->setSceneTableIndex(0);
    Screen* blacksmith = start();
    ASSERT_NE(blacksmith, nullptr);
    EXPECT_EQ(blacksmith->getSequence(), Screen::SeqHero);
    EXPECT_NE(m_Driver.find({kScreen, Screen::kPopupTag}), nullptr);
    // The script goes on at the popup's weapon button: no talk waits behind it.
    walkPopup();
    ASSERT_TRUE(m_Driver.waitForScreen("SceneTutorialHome", 600));
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/etc/tutorial/save", "/blacksmith/strengthening"}));
    EXPECT_EQ(pd->getSceneStartIndex(), 0);
}

TEST_F(SceneTutorialBlacksmithTest, AFailedPowerUpShowsTheErrorAndTheScreenStays)
{
    ASSERT_NE(start(), nullptr);
    gameserver::WallClockAnswer fault;
    fault.kind = gameserver::WallClockAnswer::Kind::HttpError;
    fault.times = 1;
    m_Server->script("/blacksmith/strengthening", fault);
    walkLesson();
    ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 600, "the error"));
    EXPECT_EQ(m_Driver.screenName(), "SceneTutorialBlacksmith");
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/etc/tutorial/save", "/blacksmith/strengthening"}));
    EXPECT_EQ(serverUser().heroes[0].weaponId, 1001);
    expectErrorToTitle();
}

TEST_F(SceneTutorialBlacksmithTest, AProgressPastTheLessonGoesOnToTheTutorialHomeWithNothingSent)
{
    // The step list of the lesson reached the server, its power-up did not: the title routes on.
    m_Server->withState([this](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        users.at(pd->getUserUUID()).tutorial = {1, 2, 3, 4, 5, 6};
    });
    reload();
    pd->saveDoIfFlag();
    ASSERT_NE(start(), nullptr);
    ASSERT_TRUE(m_Driver.waitForScreen("SceneTutorialHome", 300));
    EXPECT_TRUE(m_Server->paths().empty());
}

} // namespace
