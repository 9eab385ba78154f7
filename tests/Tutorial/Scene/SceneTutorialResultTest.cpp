// The tutorial result against the local game server, started over a tutorial quest record as the
// tutorial battle leaves it (quest 2 after the first home visit, quest 3 after the second): the
// screen walked by a finger through every talk, window and question to the tutorial home; the
// requests of its save, the player state after it; every material got credited; a failed save.

#include "Scene/HomeMissionFixture.h"

#include "Layer/HbdLayerYesNo.h"
#include "Tutorial/Scene/HbdSceneTutorialResult.h"
#include "Tutorial/System/HbdTutorialManager.h"
#include "Utility/archive/AtcPassword.h"

#include "engine/Button.h"

namespace {

using velorin::SceneTutorialResult;
using Screen = SceneTutorialResult;
constexpr int kScreen = velorin::SceneBase::kScreenLayerTag;
constexpr int kOverlay = velorin::SceneBase::kOverlayLayerTag;
constexpr int kKnownMaterial = 1; // held before the run
constexpr int kNewMaterial = 5;   // never obtained before the run

class SceneTutorialResultTest : public HomeMissionFixture {
protected:
    void SetUp() override
    {
        HomeMissionFixture::SetUp();
        Localization::setCipher(atcConfiguredPassword(), "vle");
        Localization::deleteInstance();
    }

    void TearDown() override
    {
        Localization::resetSettings();
        Localization::deleteInstance();
        HomeMissionFixture::TearDown();
    }

    void prepareUser(gameserver::User& user) override
    {
        user.materials = {{kKnownMaterial, 3}};
        user.mileage = 5000;
    }

    // The tutorial at the quest's result: the steps before it done, the clear count before it,
    // the quest started on the server and its record as the battle leaves it.
    void prepareQuest(int questId, const std::vector<int>& steps, int clearCount, int kills)
    {
        m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            users.at(pd->getUserUUID()).tutorial = steps;
        });
        for (const SStartLoad& load : startLoads()) {
            ASSERT_TRUE(load.send(*net, *pd)) << load.label;
            ASSERT_TRUE(pump()) << load.label;
        }
        pd->setClearQuest(1, clearCount);
        ASSERT_TRUE(net->setQuestStart(questId, 1));
        ASSERT_TRUE(pump());
        SPlaydataFriend helper;
        helper.userId = "0";
        helper.name = "Guide";
        helper.hero.heroId = 41;
        helper.hero.lv = 1;
        SPlaydataQuest* quest = pd->initDataQuest(questId, helper);
        ASSERT_NE(quest, nullptr);
        quest->tutorial = true;
        for (int i = 0; i < 3; ++i)
            pd->addDataQuestHeroExp(i, 60);
        quest->enemyKillCnt = {{1, kills}};
        quest->itemMaterial = {{kKnownMaterial, 2}, {kNewMaterial, 1}};
        quest->coin = 3;
        pd->setQuestDistance(12.9f);
        pd->saveDoIfFlag();
        m_Server->clearRequests();
        m_GoldBefore = pd->getValGold();
        m_KnownBefore = pd->getValItemMaterial(kKnownMaterial);
    }

    bool start()
    {
        return m_Driver.start([] { return SceneTutorialResult::createScene(CmMenuMenu, false); });
    }
    Screen* result() { return dynamic_cast<Screen*>(m_Driver.screen()); }

    // What a finger does on each window until the tutorial home: the talk that waits for a tap,
    // the yes of a question (after one no), the button of a message, the "next" of the windows,
    // the home button of the totals.
    bool walkToHome(int cap = 30000, bool toError = false)
    {
        driver::ScreenDriver probe([](const std::string&) {}); // a tap that is not taken is no failure
        bool refused = false;
        for (int frame = 0; frame < cap; frame += 10) {
            if (m_Driver.screenName() == "SceneTutorialHome")
                return !toError;
            if (toError && showsNetworkError())
                return true;
            if (result() == nullptr)
                return m_Driver.waitForScreen("SceneTutorialHome", 120);
            m_Driver.step(10);
            if (result() == nullptr)
                continue; // the next screen's taps are not this walk's
            if (m_Driver.openYesNoWindow(Screen::TagYesNo) != nullptr) {
                m_Driver.step(30);
                m_Driver.answerYesNo(Screen::TagYesNo, refused);
                refused = true;
                ++m_Questions;
                continue;
            }
            if (engine::Node* message = m_Driver.find({kScreen, Screen::TagMessage})) {
                engine::Node* menu = findTag(message, Screen::TagMessageButton);
                if (menu != nullptr && probe.tapNode(menu->getChildByTag(Screen::TagMessageButton), "message"))
                    continue;
            }
            if (m_Driver.find({kOverlay, NodeTagTalkDialog}) != nullptr && probe.tap({kOverlay, NodeTagTalkDialog})) {
                ++m_TalkTaps;
                continue;
            }
            bool tapped = false;
            for (int window : {Screen::TagMissionWindow, Screen::TagRewardWindow, Screen::TagLevelUpWindow,
                               Screen::TagMaterialWindow, Screen::TagThankYouWindow}) {
                engine::Node* next = m_Driver.find({kScreen, window, Screen::TagNextButton});
                if (next != nullptr && next->isVisible() && probe.tapNode(next, "next")) {
                    tapped = true;
                    break;
                }
            }
            if (!tapped) {
                engine::Node* home = m_Driver.find({kScreen, Screen::TagScoreWindow, Screen::kHomeButtonTag});
                if (home != nullptr && home->isVisible())
                    probe.tapNode(home, "home");
            }
        }
        return m_Driver.fail("the tutorial home was not reached in " + std::to_string(cap) + " frames");
    }

    std::vector<std::string> serverSteps()
    {
        std::vector<int> steps;
        m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            steps = users.at(pd->getUserUUID()).tutorial;
        });
        std::vector<std::string> out;
        for (int step : steps)
            out.push_back(std::to_string(step));
        return out;
    }

    // The walk ends at the failed request's error, the screen staying; its tap leads to the title.
    void expectFailureStays(const std::string& path, const std::vector<std::string>& paths)
    {
        gameserver::WallClockAnswer fault;
        fault.kind = gameserver::WallClockAnswer::Kind::HttpError;
        fault.times = 1;
        m_Server->script(path, fault);
        ASSERT_TRUE(start());
        ASSERT_TRUE(walkToHome(30000, true));
        m_Driver.step(30);
        EXPECT_EQ(m_Driver.screenName(), "SceneTutorialResult");
        EXPECT_EQ(m_Server->paths(), paths);
        m_Server->clearScripts();
        ASSERT_TRUE(m_Driver.tap({kOverlay, NodeTagConnecting}));
        EXPECT_TRUE(m_Driver.waitForScreen("SceneTitle", 300));
    }

    int m_TalkTaps = 0;  // talks that waited for a tap
    int m_Questions = 0; // friend requests asked
    unsigned m_GoldBefore = 0;
    int m_KnownBefore = 0;
};

TEST_F(SceneTutorialResultTest, TheFirstResultMarksItsStepSavesAndLeadsToTheTutorialHome)
{
    prepareQuest(2, {1, 2}, 1, 8);
    ASSERT_TRUE(start());
    Screen* screen = result();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getStage(), 1);
    ASSERT_TRUE(walkToHome());
    // The guide explains the experience (2), the materials (2), the score (6) and the points (3),
    // the helper (4) and the friend request (2), and the totals (3).
    EXPECT_EQ(m_TalkTaps, 22);
    EXPECT_EQ(m_Questions, 2); // a no asks again

    EXPECT_EQ(m_Server->paths(),
              (std::vector<std::string>{"/etc/tutorial/save", "/result/point2user", "/result/save"}));
    EXPECT_EQ(serverSteps(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(pd->isCompTutorial(3));
    EXPECT_EQ(pd->getQuestClearNum(1), 2);
    // Every material got is held now, the known one as well.
    EXPECT_EQ(pd->getValItemMaterial(kKnownMaterial), m_KnownBefore + 2);
    EXPECT_EQ(pd->getValItemMaterial(kNewMaterial), 1);
    // 12 (12.9 m) + 30 coins + 80 kills + 30 materials, perfect: 228; the main mission's 200.
    EXPECT_EQ(pd->getValGold(), m_GoldBefore + 228 + 200);
    // The sub mission's reward, held and in the quest's report.
    EXPECT_EQ(pd->getValItemMaterial(1001), 2);
    EXPECT_EQ(pd->getDataQuest()->itemMaterial.at(1001), 2);
}

TEST_F(SceneTutorialResultTest, ARunWhoseRunnerSawAHeroFallHasNoPerfectBonus)
{
    prepareQuest(2, {1, 2}, 1, 8);
    TutorialManager::getInstance()->setPerfect(false);
    ASSERT_TRUE(start());
    ASSERT_TRUE(walkToHome());
    TutorialManager::deleteInstance();
    // 12 + 30 + 80 + 30 without the half again of a perfect run; the main mission's 200.
    EXPECT_EQ(pd->getValGold(), m_GoldBefore + 152 + 200);
}

TEST_F(SceneTutorialResultTest, TheSecondResultRefillsTheStaminaBeforeItsSave)
{
    prepareQuest(3, {1, 2, 3, 4}, 2, 8);
    ASSERT_TRUE(start());
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(result()->getStage(), 2);
    ASSERT_TRUE(walkToHome());
    EXPECT_EQ(m_TalkTaps, 0); // the second result is silent
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/shop/life/recovery", "/etc/tutorial/save",
                                                           "/result/point2user", "/result/save"}));
    EXPECT_EQ(serverSteps(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(pd->getQuestClearNum(1), 3);
    // Quest 3 always holds its one material 8.
    EXPECT_EQ(pd->getDataQuest()->itemMaterial.at(8), 1);
}

TEST_F(SceneTutorialResultTest, AFailedQuestReportShowsTheErrorAndTheScreenStays)
{
    prepareQuest(2, {1, 2}, 1, 8);
    expectFailureStays("/result/save", {"/etc/tutorial/save", "/result/point2user", "/result/save"});
}

TEST_F(SceneTutorialResultTest, AFailedStaminaRefillShowsTheErrorBeforeAnySave)
{
    prepareQuest(3, {1, 2, 3, 4}, 2, 8);
    expectFailureStays("/shop/life/recovery", {"/shop/life/recovery"});
    EXPECT_EQ(serverSteps(), (std::vector<std::string>{"1", "2", "3", "4"}));
}

} // namespace
