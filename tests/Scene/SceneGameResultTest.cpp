// The clear result against the local game server: a quest record as a run of quest 2 leaves it
// (started on the server, heroes' experience raised, kills, a material, coins, a distance), then
// the screen driven through every window by taps.

#include "ScreenFixture.h"

#include "Layer/HbdLayerYesNo.h"
#include "Scene/HbdSceneGameBasic.h"
#include "Scene/HbdSceneGameResult.h"
#include "Scene/HbdSceneGameRetireResult.h"
#include "Scene/ResultStaminaRefill.h"
#include "Scene/SceneBlacksmithStandIn.h"
#include "System/HbdPlaydata.h"

#include "engine/Random.h"

#include <array>

using velorin::SceneGameResult;

namespace {

constexpr int kQuest = 2; // stamina 1, exp 10; main: 8 kills (200 gold), sub: 2 of material 1 (2 of 1001)
constexpr int kScreen = velorin::SceneBase::kScreenLayerTag;
constexpr int kOverlay = velorin::SceneBase::kOverlayLayerTag;
const std::vector<std::string> kClearPaths = {"/result/point2user", "/result/point2friend", "/friend/list",
                                              "/friend/list",       "/friend/request",      "/result/save"};

} // namespace

class SceneGameResultTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        logIn();
        const std::array<int, 3> nos = partyNos();
        const int level = partyLevel();
        m_server->withState([nos, level](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            for (auto& [uuid, user] : users) {
                for (int i = 0; i < 3; ++i) {
                    gameserver::Hero hero;
                    hero.trnHeroId = "H" + std::to_string(i + 1);
                    hero.heroId = nos[static_cast<size_t>(i)];
                    hero.lv = level;
                    user.heroes.push_back(hero);
                    user.decks[0][static_cast<size_t>(i)] = hero.trnHeroId;
                }
                user.activeDeckNo = 1;
            }
        });
        for (const SStartLoad& load : startLoads()) {
            ASSERT_TRUE(load.send(*net, *pd)) << load.label;
            ASSERT_TRUE(pump()) << load.label;
        }
        pd->setClearQuest(1, 1);
    }

    virtual std::array<int, 3> partyNos() const { return {1, 12, 15}; }
    virtual int partyLevel() const { return 1; }

    // The quest started on the server and its record prepared, as the quest selection leaves it.
    SPlaydataQuest* startQuest(int questId, int helperNo = 41, int helperLevel = 7)
    {
        EXPECT_TRUE(net->setQuestStart(questId, 1));
        EXPECT_TRUE(pump());
        SPlaydataFriend helper;
        helper.userId = "seed-helper-1";
        helper.name = "Juniper";
        helper.hero.trnHeroId = "helper-hero";
        helper.hero.heroId = helperNo;
        helper.hero.lv = helperLevel;
        return pd->initDataQuest(questId, helper);
    }

    // The quest record a run of quest 2 leaves; kills decide whether the main mission is met.
    void playQuest(int kills, int staminaLeft = 10)
    {
        SPlaydataQuest* quest = startQuest(kQuest);
        ASSERT_NE(quest, nullptr);
        ASSERT_EQ(quest->heroes.size(), 4u);
        for (size_t i = 0; i < 3; ++i)
            quest->heroes[i].exp += 150;
        quest->enemyKillCnt = {{1, kills}};
        quest->itemMaterial = {{1, 2}};
        quest->coin = 3;
        pd->setQuestDistance(12.9f);
        pd->setValStamina(staminaLeft);
        m_server->clearRequests();
        m_goldBefore = pd->getValGold();
        m_materialBefore = pd->getValItemMaterial(1);
    }

    SceneGameResult* result() { return dynamic_cast<SceneGameResult*>(m_driver.screen()); }

    // Missions, rewards, growth and materials, up to the score window.
    void toScore()
    {
        // The mission popup stamps the met missions; with rewards it goes on to them by itself.
        ASSERT_TRUE(m_driver.waitFor<SceneGameResult>(SceneGameResult::SeqMission, 2, 60));
        ASSERT_FALSE(result()->getMissionCheck().rewards.empty());
        for (size_t i = 0; i < result()->getMissionCheck().rewards.size(); ++i) {
            ASSERT_TRUE(m_driver.runUntil(
                [this] {
                    return m_driver.find({kScreen, SceneGameResult::TagRewardWindow}) != nullptr;
                },
                600, "reward"));
            ASSERT_TRUE(m_driver.tap({kScreen, SceneGameResult::TagRewardWindow, SceneGameResult::TagNextButton}));
        }
        ASSERT_TRUE(m_driver.waitFor<SceneGameResult>(SceneGameResult::SeqLevelUp, 4, 600));
        ASSERT_TRUE(m_driver.tap({kScreen, SceneGameResult::TagLevelUpWindow, SceneGameResult::TagNextButton}));
        ASSERT_TRUE(m_driver.waitFor<SceneGameResult>(SceneGameResult::SeqMaterial, 3, 600));
        ASSERT_TRUE(m_driver.tap({kScreen, SceneGameResult::TagMaterialWindow, SceneGameResult::TagNextButton}));
    }

    // The score (skipped), the points and thank-you windows and the friend request, to the totals.
    // Without a helper there is no thank-you window and no friend request.
    void toTotals(bool askFriend = true, bool withHelper = true)
    {
        ASSERT_TRUE(m_driver.waitFor<SceneGameResult>(SceneGameResult::SeqScore, 3, 120));
        ASSERT_TRUE(m_driver.tap({kOverlay, SceneGameResult::TagTouchSkip}));
        for (int window = 0; window < (withHelper ? 2 : 1); ++window) {
            ASSERT_TRUE(m_driver.runUntil(
                [this] {
                    return m_driver.find({kOverlay, SceneGameResult::TagPointsWindow}) != nullptr;
                },
                400, "points window"));
            ASSERT_TRUE(m_driver.tap({kOverlay, SceneGameResult::TagPointsWindow, velorin::NodeTagDialogButton}));
        }
        if (withHelper) {
            ASSERT_TRUE(m_driver.runUntil(
                [this] {
                    return m_driver.find({kOverlay, velorin::NodeTagYesNoWindow}) != nullptr;
                },
                120, "friend request"));
            const int answer = askFriend ? velorin::LayerYesNo::kYesTag : velorin::LayerYesNo::kNoTag;
            ASSERT_TRUE(m_driver.tap({kOverlay, velorin::NodeTagYesNoWindow, velorin::NodeTagYesNoWindow,
                                      velorin::LayerYesNo::kMenuTag, answer}));
        }
        ASSERT_TRUE(m_driver.waitFor<SceneGameResult>(SceneGameResult::SeqTotal, 4, 300));
    }

    int serverGold()
    {
        int gold = 0;
        m_server->withState([&gold](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            gold = users.begin()->second.mileage;
        });
        return gold;
    }

    unsigned m_goldBefore = 0;
    int m_materialBefore = 0;
};

TEST_F(SceneGameResultTest, ClearThroughEveryWindowToHome)
{
    playQuest(9);
    ASSERT_TRUE(m_driver.start(SceneGameResult::createScene(velorin::CmMenuMenu, false)));
    EXPECT_TRUE(pd->getQuestClear());
    EXPECT_EQ(pd->getQuestClearNum(1), 2); // quest 3 opened
    toScore();
    toTotals();

    EXPECT_EQ(m_driver.serverPaths(), kClearPaths);
    // 12 (12.9 m) + 30 coins + 90 kills + 20 materials, perfect: 228; the main reward 200.
    EXPECT_EQ(result()->getGold(), 228);
    EXPECT_EQ(pd->getValGold(), m_goldBefore + 228 + 200);
    EXPECT_EQ(pd->getValItemMaterial(1), m_materialBefore + 2);
    EXPECT_EQ(pd->getValItemMaterial(1001), 2);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(pd->getDataPartyHero(slot)->exp, 150) << slot;
    EXPECT_EQ(serverGold(), static_cast<int>(pd->getValGold()));
    // Cleared: no retry, only home.
    EXPECT_EQ(m_driver.find({kScreen, SceneGameResult::TagScoreWindow, SceneGameResult::TagRetryButton}), nullptr);
    ASSERT_TRUE(m_driver.tap({kScreen, SceneGameResult::TagScoreWindow, SceneGameResult::TagHomeButton}));
    EXPECT_TRUE(m_driver.waitForScreen("SceneHome", 60));
}

TEST_F(SceneGameResultTest, RetrySendsTheQuestStartAndTakesStaminaAfterIt)
{
    playQuest(2); // the main mission (8 kills) is not met
    ASSERT_TRUE(m_driver.start(SceneGameResult::createScene(velorin::CmMenuMenu, false)));
    EXPECT_FALSE(pd->getQuestClear());
    EXPECT_EQ(pd->getQuestClearNum(1), 1);
    toScore();
    toTotals(false);
    ASSERT_TRUE(m_driver.tap({kScreen, SceneGameResult::TagScoreWindow, SceneGameResult::TagRetryButton}));
    ASSERT_TRUE(m_driver.tap({kOverlay, velorin::NodeTagYesNoWindow, velorin::NodeTagYesNoWindow,
                              velorin::LayerYesNo::kMenuTag, velorin::LayerYesNo::kYesTag}));
    ASSERT_TRUE(m_driver.waitForScreen("SceneGameBasic", 120));
    std::vector<std::string> paths = m_driver.serverPaths();
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths.back(), "/log/start");
    EXPECT_EQ(pd->getValStamina(), 9);
    ASSERT_NE(pd->getDataQuest(), nullptr);
    EXPECT_EQ(pd->getDataQuest()->questId, kQuest);
    EXPECT_EQ(pd->getDataQuest()->friendData.userId, "seed-helper-1");
    EXPECT_FALSE(net->getStartQuestID().empty()); // the retried run's result has its log
}

TEST_F(SceneGameResultTest, RefillIsReportedAndPaidOnlyAfterTheServerTookIt)
{
    playQuest(2, 0);
    ASSERT_TRUE(m_driver.start(SceneGameResult::createScene(velorin::CmMenuMenu, false)));
    toScore();
    toTotals(false);
    const unsigned gold = pd->getValGold();
    const int goldOnServer = serverGold();
    ASSERT_TRUE(m_driver.tap({kScreen, SceneGameResult::TagScoreWindow, SceneGameResult::TagRetryButton}));
    ASSERT_TRUE(m_driver.tap({kOverlay, velorin::NodeTagYesNoWindow, velorin::NodeTagYesNoWindow,
                              velorin::LayerYesNo::kMenuTag, velorin::LayerYesNo::kYesTag}));
    ASSERT_TRUE(m_driver.runUntil(
        [this] {
            return m_driver.find({kOverlay, velorin::ResultStaminaRefill::kOfferTag}) != nullptr;
        },
        60, "offer"));
    ASSERT_TRUE(
        m_driver.tap({kOverlay, velorin::ResultStaminaRefill::kOfferTag, velorin::ResultStaminaRefill::kOfferTag,
                      velorin::LayerYesNo::kMenuTag, velorin::LayerYesNo::kYesTag}));
    ASSERT_TRUE(m_driver.runUntil([this] { return pd->getValStamina() == pd->getValStaminaMax(); }, 300, "filled"));
    EXPECT_EQ(m_driver.serverPaths().back(), "/shop/life/recovery");
    EXPECT_EQ(pd->getValGold(), gold - 1000);
    EXPECT_EQ(serverGold(), goldOnServer - 1000); // the price sent is the price taken
}

TEST_F(SceneGameResultTest, BlacksmithDetourResumesAtTheScoreWithTheMaterialGold)
{
    playQuest(9);
    pd->addValItemMaterial(1, 150); // the box holds 100
    m_materialBefore = pd->getValItemMaterial(1);
    ASSERT_TRUE(m_driver.start(SceneGameResult::createScene(velorin::CmMenuMenu, false)));
    toScore();
    ASSERT_TRUE(m_driver.runUntil(
        [this] {
            return m_driver.find({kOverlay, SceneGameResult::TagPointsWindow}) != nullptr;
        },
        30, "box full"));
    ASSERT_TRUE(m_driver.tap({kOverlay, SceneGameResult::TagPointsWindow, velorin::NodeTagDialogButton}));
    ASSERT_TRUE(m_driver.waitForScreen("SceneBlacksmith", 60));
    EXPECT_EQ(pd->getSceneStartIndex(), 2);
    ASSERT_TRUE(m_driver.tap({kScreen, velorin::SceneBlacksmithStandIn::kBackButtonTag}));
    EXPECT_EQ(m_driver.screenName(), "SceneBlacksmith"); // still over the box: it stays
    ASSERT_TRUE(m_driver.tap({kScreen, velorin::SceneBlacksmithStandIn::kSellButtonTag}));
    const auto sold = pd->getItemMaterialSell();
    ASSERT_EQ(sold.size(), 1u);
    const unsigned goldAfterSale = pd->getValGold();
    ASSERT_TRUE(m_driver.tap({kScreen, velorin::SceneBlacksmithStandIn::kBackButtonTag}));
    ASSERT_TRUE(m_driver.waitForScreen("SceneGameResult", 60));
    EXPECT_EQ(pd->getSceneStartIndex(), 0);
    EXPECT_EQ(m_driver.sequence(), SceneGameResult::SeqScore);
    EXPECT_EQ(pd->getQuestClearNum(1), 2); // not opened a second time
    toTotals();
    EXPECT_EQ(result()->getGold(), 228); // the materials still count after the detour
    EXPECT_EQ(pd->getValGold(), goldAfterSale + 228);
    EXPECT_EQ(m_driver.serverPaths(), kClearPaths);
}

TEST_F(SceneGameResultTest, EachFailingRequestStopsOnTheErrorAndAppliesNothingTwice)
{
    for (size_t failing = 0; failing < kClearPaths.size(); ++failing) {
        SCOPED_TRACE(kClearPaths[failing]);
        playQuest(9);
        const std::vector<std::string> expected(kClearPaths.begin(),
                                                kClearPaths.begin() + static_cast<long>(failing) + 1);
        const auto seenBefore = std::count(expected.begin(), expected.end() - 1, kClearPaths[failing]);
        ASSERT_TRUE(m_driver.start(SceneGameResult::createScene(velorin::CmMenuMenu, false)));
        toScore();
        bool scripted = false;
        bool stopped = false;
        for (int frame = 0; frame < 3000 && !stopped; ++frame) {
            const std::vector<std::string> paths = m_driver.serverPaths();
            // The request fails the time it is sent at this place (earlier ones of its path answer).
            if (!scripted && std::count(paths.begin(), paths.end(), kClearPaths[failing]) == seenBefore) {
                gameserver::WallClockAnswer fault;
                fault.kind = gameserver::WallClockAnswer::Kind::HttpError;
                fault.times = 1;
                m_server->script(kClearPaths[failing], fault);
                scripted = true;
            }
            stopped = result()->getSeqStep() == -1 && result()->existConnectingLayer() && paths == expected;
            if (m_driver.find({kOverlay, SceneGameResult::TagTouchSkip}) != nullptr)
                m_driver.tap({kOverlay, SceneGameResult::TagTouchSkip});
            else if (m_driver.find({kOverlay, SceneGameResult::TagPointsWindow}) != nullptr)
                m_driver.tap({kOverlay, SceneGameResult::TagPointsWindow, velorin::NodeTagDialogButton});
            else if (m_driver.find({kOverlay, velorin::NodeTagYesNoWindow}) != nullptr) {
                m_driver.tap({kOverlay, velorin::NodeTagYesNoWindow, velorin::NodeTagYesNoWindow,
                              velorin::LayerYesNo::kMenuTag, velorin::LayerYesNo::kYesTag});
                m_driver.step(30); // the window closes before it answers
            } else
                m_driver.step();
        }
        ASSERT_TRUE(stopped);
        m_driver.step(240); // the screen stays on the error
        EXPECT_EQ(m_driver.serverPaths(), expected);
        EXPECT_EQ(m_driver.sequence(),
                  failing < 2 ? SceneGameResult::SeqScore + (failing == 1 ? 1 : 0)
                              : (failing < 5 ? SceneGameResult::SeqFriendReqest : SceneGameResult::SeqTotal));
        // The score's gold and the reward were credited once, whatever failed after them.
        EXPECT_EQ(pd->getValGold(), m_goldBefore + 228 + 200);
        m_server->clearScripts();
    }
}

TEST_F(SceneGameResultTest, RetireReportsTheRecordPutsConsumablesBackAndRetries)
{
    using velorin::SceneGameRetireResult;
    playQuest(2);
    pd->getDataQuest()->useItemConsum = {{1004, 1}}; // held 5 at the start, 4 used
    pd->setValItemConsum(1004, 5);
    const unsigned gold = pd->getValGold();
    ASSERT_TRUE(m_driver.start(SceneGameRetireResult::createScene(velorin::CmMenuMenu, false)));
    ASSERT_TRUE(m_driver.waitFor<SceneGameRetireResult>(SceneGameRetireResult::SeqRetire,
                                                        SceneGameRetireResult::StepIdle, 120));
    EXPECT_EQ(m_driver.serverPaths(), std::vector<std::string>{"/result/save"});
    EXPECT_FALSE(m_driver.screen()->existConnectingLayer()); // closed after the exchange
    EXPECT_EQ(pd->getValItemConsum(1004), 1);
    EXPECT_EQ(pd->getValGold(), gold); // nothing credited
    EXPECT_EQ(pd->getDataPartyHero(0)->exp, 0);
    EXPECT_DOUBLE_EQ(dynamic_cast<SceneGameRetireResult*>(m_driver.screen())->getExpMax(), 150.0);

    ASSERT_TRUE(
        m_driver.tap({kScreen, SceneGameRetireResult::TagResultWindow, SceneGameRetireResult::kRetryButtonTag}));
    ASSERT_TRUE(m_driver.tap({kOverlay, velorin::NodeTagYesNoWindow, velorin::NodeTagYesNoWindow,
                              velorin::LayerYesNo::kMenuTag, velorin::LayerYesNo::kYesTag}));
    ASSERT_TRUE(m_driver.waitForScreen("SceneGameBasic", 120));
    EXPECT_EQ(m_driver.serverPaths(), (std::vector<std::string>{"/result/save", "/log/start"}));
    EXPECT_EQ(pd->getValStamina(), 9);
}

TEST_F(SceneGameResultTest, RetireRetryKeepsStaminaWhenTheQuestStartFails)
{
    using velorin::SceneGameRetireResult;
    playQuest(2);
    ASSERT_TRUE(m_driver.start(SceneGameRetireResult::createScene(velorin::CmMenuMenu, false)));
    ASSERT_TRUE(m_driver.waitFor<SceneGameRetireResult>(SceneGameRetireResult::SeqRetire,
                                                        SceneGameRetireResult::StepIdle, 120));
    gameserver::WallClockAnswer fault;
    fault.kind = gameserver::WallClockAnswer::Kind::HttpError;
    fault.times = 1;
    m_server->script("/log/start", fault);
    const SPlaydataQuest before = *pd->getDataQuest();
    ASSERT_TRUE(
        m_driver.tap({kScreen, SceneGameRetireResult::TagResultWindow, SceneGameRetireResult::kRetryButtonTag}));
    ASSERT_TRUE(m_driver.tap({kOverlay, velorin::NodeTagYesNoWindow, velorin::NodeTagYesNoWindow,
                              velorin::LayerYesNo::kMenuTag, velorin::LayerYesNo::kYesTag}));
    ASSERT_TRUE(m_driver.waitFor<SceneGameRetireResult>(SceneGameRetireResult::SeqRetire, -1, 120));
    m_driver.step(60);
    EXPECT_EQ(m_driver.screenName(), "SceneGameRetireResult");
    EXPECT_TRUE(m_driver.screen()->existConnectingLayer()); // the network error
    EXPECT_EQ(pd->getValStamina(), 10);
    EXPECT_EQ(pd->getDataQuest()->heroes[0].exp, before.heroes[0].exp); // the record untouched
}

TEST_F(SceneGameResultTest, ResultScreensNeedAQuest)
{
    EXPECT_EQ(SceneGameResult::createScene(velorin::CmMenuMenu, false), nullptr);
    EXPECT_EQ(velorin::SceneGameRetireResult::createScene(velorin::CmMenuMenu, false), nullptr);
}

// The seeded whole quest of the sample content (the rule-level replay's party and seed) in the
// quest scene, then its clear result to home.
TEST_F(SceneGameResultTest, SeededQuestPlaysInTheQuestSceneToItsClearResult)
{
    ASSERT_TRUE(net->setQuestStart(1, 1));
    ASSERT_TRUE(pump());
    SPlaydataQuest* record = pd->initDataQuestPrologue(); // heroes 1 to 4 with their equipment
    record->questId = 1;
    for (SPlaydataHero& hero : record->heroes)
        hero.lv = 30;
    m_server->clearRequests();
    engine::Random::seedStreams(7);
    ASSERT_TRUE(m_driver.start(velorin::SceneGameBasic::createScene()));
    auto* scene = dynamic_cast<velorin::SceneGameBasic*>(m_driver.screen());
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(m_driver.runUntil([this] { return m_driver.screenName() != "SceneGameBasic"; }, 120000, "the end"));
    ASSERT_EQ(m_driver.screenName(), "SceneGameResult");
    const SPlaydataQuest* quest = pd->getDataQuest();
    EXPECT_EQ(quest->enemyKillCnt.count(101), 1u); // the boss fell
    EXPECT_GE(ResultRules::killTotal(*quest), 5);
    EXPECT_TRUE(pd->getQuestClear()); // quest 1's one main mission: 5 kills
    const int materialsHeld = pd->getValItemMaterial(2);
    const int materialsGot = quest->itemMaterial.count(2) != 0 ? quest->itemMaterial.at(2) : 0;
    toScore();
    toTotals(false, false);
    EXPECT_EQ(m_driver.serverPaths(),
              (std::vector<std::string>{"/result/point2user", "/friend/list", "/friend/list", "/result/save"}));
    EXPECT_EQ(pd->getValItemMaterial(2), materialsHeld + materialsGot);
    ASSERT_TRUE(m_driver.tap({kScreen, SceneGameResult::TagScoreWindow, SceneGameResult::TagHomeButton}));
    EXPECT_TRUE(m_driver.waitForScreen("SceneHome", 60));
}
