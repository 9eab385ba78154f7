// The clear result against the local game server: a quest record as a run of quest 2 leaves it
// (started on the server, heroes' experience raised, kills, materials, coins, a distance), then
// the screen driven through every window by taps.

#include "driver/ClearResultWalk.h"
#include "ScreenFixture.h"

#include "Layer/HbdLayerSns.h"
#include "Layer/HbdLayerYesNo.h"
#include "Scene/HbdSceneBlacksmith.h"
#include "Scene/HbdSceneGameBasic.h"
#include "Scene/HbdSceneGameResult.h"
#include "Scene/HbdSceneGameRetireResult.h"
#include "Scene/StaminaRefill.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdKeptReport.h"
#include "System/HbdPlaydata.h"
#include "System/HbdQuestManager.h"
#include "Utility/archive/AtcPassword.h"
#include "Utility/kputil/Localization.h"
#include "driver/RoadBlacksmithShop.h"

#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Random.h"
#include "engine/ScrollView.h"

#include <array>

using driver::ClearResultWalk;
using velorin::SceneGameResult;

namespace {

constexpr int kQuest = 2;       // stamina 1, exp 10; main: 8 kills (200 gold), sub: 2 of material 1 (2 of 1001)
constexpr int kNewMaterial = 5; // never obtained before the run
constexpr int kScreen = ClearResultWalk::kScreen;
constexpr int kOverlay = ClearResultWalk::kOverlay;
const std::vector<std::string> kClearPaths = {"/result/point2user", "/result/point2friend", "/friend/list",
                                              "/friend/list",       "/friend/request",      "/result/save"};
// 12 (12.9 m) + 30 coins + 90 kills + 30 materials, perfect: 243.
constexpr int kScoreGold = 243;
constexpr int kRewardGold = 200;
// 2 kills: 12 + 30 + 20 + 30 = 92, perfect: 138; the main mission (and its gold) not met.
constexpr int kUnclearedGold = 138;

} // namespace

class SceneGameResultTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // The windows' texts are asserted: the text tables are read from their archives.
        Localization::setCipher(atcConfiguredPassword(), "vle");
        Localization::deleteInstance();
        logIn();
        const std::array<int, 3> nos = partyNos();
        m_Server->withState([nos](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            for (auto& [uuid, user] : users) {
                for (int i = 0; i < 3; ++i) {
                    gameserver::Hero hero;
                    hero.trnHeroId = "H" + std::to_string(i + 1);
                    hero.heroId = nos[static_cast<size_t>(i)];
                    hero.lv = 1;
                    user.heroes.push_back(hero);
                    user.decks[0][static_cast<size_t>(i)] = hero.trnHeroId;
                }
                user.activeDeckNo = 1;
            }
        });
        reload();
        pd->setClearQuest(1, 1);
    }

    void TearDown() override
    {
        Localization::resetSettings();
        Localization::deleteInstance();
        ScreenFixture::TearDown();
    }

    virtual std::array<int, 3> partyNos() const { return {1, 12, 15}; }

    // The player's state as the title loads it from the server.
    void reload()
    {
        for (const SStartLoad& load : startLoads()) {
            ASSERT_TRUE(load.send(*net, *pd)) << load.label;
            ASSERT_TRUE(pump()) << load.label;
        }
    }

    // The quest started on the server and its record prepared, as the quest selection leaves it.
    SPlaydataQuest* startQuest(int questId)
    {
        EXPECT_TRUE(net->setQuestStart(questId, 1));
        EXPECT_TRUE(pump());
        SPlaydataFriend helper;
        helper.userId = "seed-helper-1";
        helper.name = "Juniper";
        helper.hero.trnHeroId = "helper-hero";
        helper.hero.heroId = 41;
        helper.hero.lv = 7;
        return pd->initDataQuest(questId, helper);
    }

    // What a run of quest 2 leaves in the record; kills decide whether the main mission is met.
    void runQuest(SPlaydataQuest* quest, int kills)
    {
        ASSERT_NE(quest, nullptr);
        ASSERT_EQ(quest->heroes.size(), 4u);
        for (int i = 0; i < 3; ++i)
            pd->addDataQuestHeroExp(i, 150); // as the battle gives it, levels and all
        quest->enemyKillCnt = {{1, kills}};
        quest->itemMaterial = {{1, 2}, {kNewMaterial, 1}};
        quest->coin = 3;
        pd->setQuestDistance(12.9f);
    }

    void playQuest(int kills, int staminaLeft = 10)
    {
        runQuest(startQuest(kQuest), kills);
        pd->setValStamina(staminaLeft);
        m_Server->clearRequests();
        m_GoldBefore = pd->getValGold();
        m_MaterialBefore = pd->getValItemMaterial(1);
    }

    bool startResult()
    {
        return m_Driver.start([&] { return SceneGameResult::createScene(CmMenuMenu, false); });
    }
    SceneGameResult* result() { return m_Walk.result(); }

    // Every window to the idle totals; a helper not yet a friend is asked.
    void walk(const ClearResultWalk::Options& options = {})
    {
        ASSERT_TRUE(m_Walk.toScore(options));
        ASSERT_TRUE(m_Walk.toTotals(options, true, true, true));
    }

    gameserver::User& serverUser(std::map<std::string, gameserver::User>& users) { return users.at(pd->getUserUUID()); }

    int serverGold()
    {
        int gold = 0;
        m_Server->withState([&](gameserver::Seed&, auto& users) { gold = serverUser(users).mileage; });
        return gold;
    }

    std::string lastBody(const std::string& path)
    {
        std::string body;
        for (const gameserver::SeenRequest& request : m_Server->requests())
            if (request.path == path)
                body = request.jsonData;
        return body;
    }

    bool tapRetry()
    {
        return m_Driver.tap({kScreen, SceneGameResult::TagScoreWindow, SceneGameResult::TagRetryButton}) &&
               m_Walk.answerYesNo(true);
    }

    ClearResultWalk m_Walk{m_Driver};
    unsigned m_GoldBefore = 0;
    int m_MaterialBefore = 0;
};

// A player who waits out every animation: stamps, rewards, the growth with its level-up effects,
// the reveal of a new material, the whole count-up; then the points, the thank-you, a friend
// request, and home.
TEST_F(SceneGameResultTest, ClearThroughEveryWindowToHome)
{
    playQuest(9);
    ASSERT_TRUE(startResult());
    EXPECT_TRUE(pd->getQuestClear());
    EXPECT_EQ(pd->getQuestClearNum(1), 2); // quest 3 opened
    EXPECT_FALSE(pd->isGetMaterial(kNewMaterial));
    ASSERT_TRUE(m_Walk.toScore({}));

    ASSERT_TRUE(m_Walk.toTotals({}, true, true, true));
    EXPECT_EQ(m_Driver.serverPaths(), kClearPaths);
    EXPECT_EQ(result()->getGold(), kScoreGold);
    EXPECT_EQ(result()->getMaterialNum(), 3);
    EXPECT_EQ(pd->getValGold(), m_GoldBefore + kScoreGold + kRewardGold);
    EXPECT_EQ(pd->getValItemMaterial(1), m_MaterialBefore + 2);
    EXPECT_EQ(pd->getValItemMaterial(kNewMaterial), 1);
    EXPECT_EQ(pd->getValItemMaterial(1001), 2);
    EXPECT_TRUE(pd->isGetMaterial(kNewMaterial));
    // The growth shown is the growth applied: level-ups stop where each table says, and the
    // owned heroes hold the experience the run gave them.
    for (int slot = 0; slot < 3; ++slot) {
        const SPlaydataHero* hero = pd->getDataPartyHero(slot);
        EXPECT_EQ(hero->exp, 150) << slot;
        EXPECT_GT(hero->lv, 1) << slot;
        EXPECT_EQ(hero->lv, result()->getGrowth(slot).level) << slot;
        EXPECT_EQ(hero->lv, result()->getLevelShown(slot)) << slot;
    }
    // The report carried the reward materials and the gold of score and reward.
    const std::string report = lastBody("/result/save");
    EXPECT_NE(report.find("\"mileage\":\"" + std::to_string(kScoreGold + kRewardGold) + "\""), std::string::npos)
        << report;
    m_Server->withState([&](gameserver::Seed&, auto& users) {
        gameserver::User& user = serverUser(users);
        EXPECT_EQ(user.mileage, static_cast<int>(pd->getValGold()));
        EXPECT_EQ(user.quests[kQuest].clear, 1);
        EXPECT_EQ(user.materials[1001], 2);
        EXPECT_EQ(user.sentRequests.count("seed-helper-1"), 1u);
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(user.heroes[static_cast<size_t>(slot)].exp, 150) << slot;
            EXPECT_EQ(user.heroes[static_cast<size_t>(slot)].lv, pd->getDataPartyHero(slot)->lv) << slot;
        }
    });
    // Cleared: no retry, only home.
    engine::Node* retry = m_Driver.find({kScreen, SceneGameResult::TagScoreWindow, SceneGameResult::TagRetryButton});
    ASSERT_NE(retry, nullptr);
    EXPECT_FALSE(retry->isVisible());
    ASSERT_TRUE(m_Driver.tap({kScreen, SceneGameResult::TagScoreWindow, SceneGameResult::TagHomeButton}));
    EXPECT_TRUE(m_Driver.waitForScreen("SceneHome", 60));
}

// The material obtained for the first time shows as unknown until its reveal, then as itself
// with a "new" mark; the one known before shows at once.
TEST_F(SceneGameResultTest, NewMaterialIsRevealedAndKnownOnesShowAtOnce)
{
    playQuest(9);
    pd->addValItemMaterial(1, 0); // material 1 obtained before
    ASSERT_TRUE(startResult());
    ClearResultWalk::Options skip;
    skip.skipGrowth = true;
    ASSERT_TRUE(m_Walk.toMaterialWindow(skip));
    m_Driver.step();
    auto* list = dynamic_cast<engine::ScrollView*>(
        m_Driver.find({kScreen, SceneGameResult::TagMaterialWindow, SceneGameResult::TagMaterialList}));
    ASSERT_NE(list, nullptr);
    auto child = [](engine::Node* parent, int tag) { return parent != nullptr ? parent->getChildByTag(tag) : nullptr; };
    auto picture = [list, child](int row) {
        engine::Node* back =
            child(list->getChildByTag(SceneGameResult::TagMaterialRow + row), SceneGameResult::TagMaterialBack + row);
        auto* sprite = dynamic_cast<engine::Sprite*>(child(back, SceneGameResult::TagMaterialPicture + row));
        return sprite != nullptr ? sprite->getSpriteFrameName() : std::string("(none)");
    };
    auto name = [list, child](int row) {
        auto* label = dynamic_cast<engine::Label*>(
            child(list->getChildByTag(SceneGameResult::TagMaterialRow + row), SceneGameResult::TagMaterialName + row));
        return label != nullptr ? label->getString() : std::string("(none)");
    };
    // Rows in id order: material 1 (known), then the new one.
    EXPECT_EQ(picture(0), "material_no1.png");
    EXPECT_EQ(picture(1), "commn_unknown_bg.png");
    EXPECT_EQ(name(1), "???");
    ASSERT_TRUE(m_Driver.waitFor<SceneGameResult>(SceneGameResult::SeqMaterial, SceneGameResult::MaterialIdle, 400));
    EXPECT_EQ(picture(1), "material_no" + std::to_string(kNewMaterial) + ".png");
    EXPECT_NE(name(1), "???");
    engine::Node* block = list->getChildByTag(SceneGameResult::TagMaterialRow + 1);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->getChildByTag(SceneGameResult::TagMaterialNew + 1), nullptr);
    EXPECT_EQ(child(list->getChildByTag(SceneGameResult::TagMaterialRow), SceneGameResult::TagMaterialNew), nullptr);
    // Its detail: the mark goes, the material is read, and closing the detail comes back.
    m_Driver.step();
    ASSERT_TRUE(m_Driver.tapNode(list->getChildByTag(SceneGameResult::TagMaterialButton + 1), "detail"));
    EXPECT_TRUE(pd->isReadMaterial(kNewMaterial));
    EXPECT_FALSE(block->getChildByTag(SceneGameResult::TagMaterialNew + 1)->isVisible());
    ASSERT_TRUE(m_Driver.runUntil(
        [this] {
            return m_Driver.find({kScreen, SceneGameResult::TagMaterialDetail}) != nullptr;
        },
        30, "detail"));
    EXPECT_EQ(m_Driver.seqStep(), SceneGameResult::MaterialDetail);
}

// A hero at the last level of its table gains nothing and keeps a full bar; a hero that levels
// up keeps the experience carried into its new level on the bar; what the window ends on is what
// the heroes hold.
TEST_F(SceneGameResultTest, GrowthStopsWhereATableEndsAndTheBarKeepsTheCarriedExperience)
{
    int lastLevel = 1;
    while (lastLevel < 999 && CmUtil::getHeroNextLevelExp(partyNos()[0], lastLevel) > 0)
        ++lastLevel;
    ASSERT_LT(lastLevel, 99); // the sample tables end before 99
    m_Server->withState([&](gameserver::Seed&, auto& users) { serverUser(users).heroes[0].lv = lastLevel; });
    reload();
    playQuest(9);
    ASSERT_TRUE(startResult());
    ASSERT_TRUE(m_Walk.toLevelUp());
    ASSERT_TRUE(m_Driver.runUntil(
        [this] {
            engine::Node* next =
                m_Driver.find({kScreen, SceneGameResult::TagLevelUpWindow, SceneGameResult::TagNextButton});
            return next != nullptr && next->isVisible();
        },
        6000, "the growth's end"));
    auto bar = [this](int slot) {
        auto* timer = dynamic_cast<engine::ProgressTimer*>(
            m_Driver.find({kScreen, SceneGameResult::TagLevelUpWindow, SceneGameResult::TagHeroBarFrame + slot,
                           SceneGameResult::TagHeroBar + slot}));
        return timer != nullptr ? timer->getPercentage() : -1.0f;
    };
    EXPECT_EQ(result()->getGrowth(0).level, lastLevel);
    EXPECT_EQ(result()->getGrowth(0).needed, 0);
    EXPECT_FLOAT_EQ(bar(0), 100.0f);
    const SHeroGrowth& levelled = result()->getGrowth(1);
    EXPECT_GT(levelled.level, 1);
    EXPECT_GT(bar(1), 0.0f); // the carried experience shows
    EXPECT_LT(bar(1), 100.0f);
    EXPECT_FLOAT_EQ(bar(1), ResultRules::growthPercent(levelled));
    ASSERT_TRUE(m_Driver.tap({kScreen, SceneGameResult::TagLevelUpWindow, SceneGameResult::TagNextButton}));
    ASSERT_TRUE(m_Driver.waitFor<SceneGameResult>(SceneGameResult::SeqMaterial, SceneGameResult::MaterialWindow, 30));
    EXPECT_EQ(pd->getDataPartyHero(0)->lv, lastLevel);
    EXPECT_EQ(pd->getDataPartyHero(0)->exp, 0);
    EXPECT_EQ(pd->getDataPartyHero(1)->lv, levelled.level);
}

// The retry sends no quest start: the retried run reports with the log id the last result
// emptied, and the server ties that report to the quest reported last.
TEST_F(SceneGameResultTest, RetrySendsNoQuestStartAndItsResultReportsTheEmptiedLogId)
{
    playQuest(2); // the main mission (8 kills) is not met
    ASSERT_TRUE(startResult());
    EXPECT_FALSE(pd->getQuestClear());
    EXPECT_EQ(pd->getQuestClearNum(1), 1);
    ClearResultWalk::Options fast{true, true, false};
    ASSERT_TRUE(m_Walk.toScore(fast));
    ASSERT_TRUE(m_Walk.toTotals(fast, true, true, true));
    EXPECT_EQ(lastBody("/result/save").find("\"questLogId\":\"\""), std::string::npos); // the first run had its log
    EXPECT_TRUE(net->getStartQuestID().empty());
    ASSERT_TRUE(tapRetry());
    ASSERT_TRUE(m_Driver.waitForScreen("SceneGameBasic", 120));
    const std::vector<std::string> firstPaths = m_Driver.serverPaths();
    EXPECT_EQ(std::count(firstPaths.begin(), firstPaths.end(), "/log/start"), 0);
    EXPECT_EQ(pd->getValStamina(), 9);
    ASSERT_NE(pd->getDataQuest(), nullptr);
    EXPECT_EQ(pd->getDataQuest()->questId, kQuest);
    EXPECT_EQ(pd->getDataQuest()->friendData.userId, "seed-helper-1");

    // The retried run clears this time.
    runQuest(pd->getDataQuest(), 9);
    m_Server->clearRequests();
    ASSERT_TRUE(startResult());
    ASSERT_TRUE(m_Walk.toScore(fast));
    ASSERT_TRUE(m_Walk.toTotals(fast, true, true, true));
    EXPECT_NE(lastBody("/result/save").find("\"questLogId\":\"\""), std::string::npos) << lastBody("/result/save");
    m_Server->withState([&](gameserver::Seed&, auto& users) {
        const gameserver::QuestProgress& progress = serverUser(users).quests[kQuest];
        EXPECT_EQ(progress.challenge, 2);
        EXPECT_EQ(progress.retire, 1);
        EXPECT_EQ(progress.clear, 1);
    });
    // The first report was not a clear: its form carries no gold, so the server never had the
    // gold that result credited here (noted; the report's form is the API's).
    EXPECT_EQ(serverGold(), static_cast<int>(pd->getValGold()) - kUnclearedGold);
}

// Short of stamina the retry offers the refill: gold first (too little: said so, and offered
// again), declined, then gems. The purchase is sent to the server, framed by the wait layer,
// and the price taken after its success is the price sent. Then the bar fills and the retry
// question is gone; the player asks again.
TEST_F(SceneGameResultTest, RefillIsReportedAndPaidOnlyAfterTheServerTookIt)
{
    playQuest(2, 0);
    ASSERT_TRUE(startResult());
    ClearResultWalk::Options fast{true, true, false};
    ASSERT_TRUE(m_Walk.toScore(fast));
    ASSERT_TRUE(m_Walk.toTotals(fast, true, true, true));
    const int goldPrice = ResultRules::staminaRefillPrice(velorin::StaminaRefill::PayGold);
    const int gemPrice = ResultRules::staminaRefillPrice(velorin::StaminaRefill::PayGems);
    pd->setValGold(static_cast<unsigned>(goldPrice - 1)); // one short
    const unsigned gems = pd->getValCharge();
    int gemsOnServer = 0;
    m_Server->withState([&](gameserver::Seed&, auto& users) { gemsOnServer = serverUser(users).gem; });
    ASSERT_TRUE(tapRetry());
    ASSERT_TRUE(m_Walk.tapMessage()); // not enough stamina: refill?
    auto answerOffer = [this](bool yes) {
        // The offer answered before closes under the same tag: wait for the one that answers.
        if (!m_Driver.runUntil(
                [this] {
                    auto* item = dynamic_cast<engine::MenuItem*>(m_Driver.find(
                        {kOverlay, velorin::StaminaRefill::kOfferTag, velorin::StaminaRefill::kOfferTag,
                         velorin::LayerYesNo::kMenuTag, velorin::LayerYesNo::kYesTag}));
                    return item != nullptr && item->isEnabled();
                },
                120, "offer"))
            return false;
        m_Driver.step(5);
        return m_Driver.tap({kOverlay, velorin::StaminaRefill::kOfferTag, velorin::StaminaRefill::kOfferTag,
                             velorin::LayerYesNo::kMenuTag,
                             yes ? velorin::LayerYesNo::kYesTag : velorin::LayerYesNo::kNoTag});
    };
    ASSERT_NE(m_Driver.find({kOverlay, velorin::StaminaRefill::kDetailTag}), nullptr);
    ASSERT_TRUE(answerOffer(true));   // gold, too little
    ASSERT_TRUE(m_Walk.tapMessage()); // "not enough gold"
    ASSERT_TRUE(answerOffer(false));  // the gold offer again: declined
    ASSERT_TRUE(answerOffer(true));   // gems
    ASSERT_TRUE(m_Driver.runUntil([this] { return m_Driver.seqStep() == SceneGameResult::TotalRefill; }, 120, "paid"));
    EXPECT_FALSE(m_Driver.screen()->existConnectingLayer() && !m_Walk.networkError());
    ASSERT_TRUE(m_Driver.waitFor<SceneGameResult>(SceneGameResult::SeqTotal, SceneGameResult::TotalIdle, 300));
    EXPECT_EQ(m_Driver.serverPaths().back(), "/shop/life/recovery");
    EXPECT_NE(lastBody("/shop/life/recovery").find("\"gem\":\"" + std::to_string(gemPrice) + "\""), std::string::npos);
    EXPECT_EQ(pd->getValStamina(), pd->getValStaminaMax());
    EXPECT_EQ(pd->getValGold(), static_cast<unsigned>(goldPrice - 1));
    EXPECT_EQ(pd->getValCharge(), gems - static_cast<unsigned>(gemPrice));
    m_Server->withState(
        [&](gameserver::Seed&, auto& users) { EXPECT_EQ(serverUser(users).gem, gemsOnServer - gemPrice); });
    EXPECT_EQ(m_Driver.find({kScreen, SceneGameResult::TagYesNo}), nullptr);
    EXPECT_FALSE(m_Walk.networkError());
    ASSERT_TRUE(tapRetry());
    EXPECT_TRUE(m_Driver.waitForScreen("SceneGameBasic", 120));
}

// A full material box sends the player to the blacksmith, which sells without a request; the
// screen made again on the way back starts at the score, opens nothing twice, counts the
// materials' gold and reports the sale.
TEST_F(SceneGameResultTest, BlacksmithDetourResumesAtTheScoreWithTheMaterialGold)
{
    playQuest(9);
    pd->addValItemMaterial(1, 100); // the box holds 100
    ASSERT_TRUE(startResult());
    ClearResultWalk::Options fast{true, true, true};
    ASSERT_TRUE(m_Walk.toScore(fast));
    ASSERT_TRUE(m_Walk.tapMessage()); // the box is full
    ASSERT_TRUE(m_Driver.waitForScreen("SceneBlacksmith", 60));
    EXPECT_EQ(pd->getSceneStartIndex(), 2);
    const size_t requestsBefore = m_Server->paths().size();
    ASSERT_TRUE(m_Driver.waitFor<velorin::SceneBlacksmith>(velorin::SceneBlacksmith::SeqMaterialList, 1, 300));
    // Still over the box: the back button refuses.
    ASSERT_TRUE(m_Driver.tap({kScreen, velorin::SceneBlacksmith::kMaterialWindow, velorin::SceneBlacksmith::kBackButton,
                              velorin::SceneBlacksmith::kBackButton}));
    m_Driver.step(40);
    EXPECT_EQ(m_Driver.screenName(), "SceneBlacksmith");
    EXPECT_NE(m_Driver.find({kScreen, velorin::SceneBlacksmith::kMessage}), nullptr);
    EXPECT_TRUE(m_Walk.tapMessage());
    const unsigned goldBefore = pd->getValGold();
    const int over = static_cast<int>(pd->getItemMaterialNum()) - pd->getValStockMaterial();
    ASSERT_GT(over, 0);
    driver::RoadBlacksmithShop leg(m_Driver);
    ASSERT_TRUE(leg.sellSurplusForResult());
    EXPECT_EQ(m_Server->paths().size(), requestsBefore); // no request for the sale
    const auto sold = pd->getItemMaterialSell();
    int soldUnits = 0;
    for (const auto& entry : sold)
        soldUnits += entry.second;
    EXPECT_EQ(soldUnits, over);
    const unsigned goldAfterSale = pd->getValGold();
    EXPECT_GT(goldAfterSale, goldBefore);
    EXPECT_EQ(pd->getSceneStartIndex(), 0);
    EXPECT_EQ(m_Driver.sequence(), SceneGameResult::SeqScore);
    EXPECT_EQ(pd->getQuestClearNum(1), 2); // not opened a second time
    ASSERT_TRUE(m_Walk.toTotals(fast, true, true, true));
    EXPECT_EQ(result()->getMaterialNum(), 3);
    EXPECT_EQ(result()->getGold(), kScoreGold); // the materials still count after the detour
    EXPECT_EQ(pd->getValGold(), goldAfterSale + kScoreGold);
    EXPECT_EQ(m_Driver.serverPaths(), kClearPaths);
    EXPECT_EQ(serverGold(), static_cast<int>(pd->getValGold()));
}

// Each large window's title stands in its title bar, halfway up the bar.
TEST_F(SceneGameResultTest, WindowTitlesStandHalfwayUpTheirTitleBars)
{
    playQuest(9);
    ASSERT_TRUE(startResult());
    auto expectTitle = [this](int window, const std::string& text) {
        SCOPED_TRACE(text);
        engine::Node* bar = m_Driver.find({kScreen, window, 1000});
        ASSERT_NE(bar, nullptr);
        engine::Label* title = nullptr;
        for (engine::Node* child : bar->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(child); label != nullptr && label->getString() == text)
                title = label;
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getPosition(), engine::Vec2(85, bar->getContentSize().height / 2));
    };
    ASSERT_TRUE(m_Walk.toLevelUp());
    expectTitle(SceneGameResult::TagLevelUpWindow, "勇者ステータス");
    m_Driver.step(3);
    ASSERT_TRUE(m_Driver.tap({kOverlay, SceneGameResult::TagTouchSkip}));
    ASSERT_TRUE(m_Walk.tapWhenShown({kScreen, SceneGameResult::TagLevelUpWindow, SceneGameResult::TagNextButton},
                                    "level-up next"));
    ASSERT_TRUE(m_Driver.waitFor<SceneGameResult>(SceneGameResult::SeqMaterial, SceneGameResult::MaterialIdle, 900));
    expectTitle(SceneGameResult::TagMaterialWindow, "入手素材");
    ASSERT_TRUE(m_Driver.tap({kScreen, SceneGameResult::TagMaterialWindow, SceneGameResult::TagNextButton}));
    ASSERT_TRUE(m_Driver.waitFor<SceneGameResult>(SceneGameResult::SeqScore, SceneGameResult::ScoreReveal, 300));
    expectTitle(SceneGameResult::TagScoreWindow, "リザルト");
}

// A hero fell and a revival (or a continue) brought it back: the record's dead flags are clear
// again, but the run was not perfect, so no bonus and no stamp, also in the result made again
// after the blacksmith.
class SceneGameResultRevivedTest : public SceneGameResultTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SceneGameResultRevivedTest, RunThatLostAHeroGetsNoPerfectBonus)
{
    const bool detour = GetParam();
    constexpr int kPlainGold = 162; // kScoreGold without the bonus
    playQuest(9);
    QuestManager::getInstance()->setPerfect(false);
    for (const auto& [hero, dead] : pd->getDataQuest()->deadFlags)
        ASSERT_FALSE(dead) << hero;
    if (detour)
        pd->addValItemMaterial(1, 100); // the box holds 100
    ASSERT_TRUE(startResult());
    ClearResultWalk::Options fast{true, true, true};
    ASSERT_TRUE(m_Walk.toScore(fast));
    if (detour) {
        ASSERT_TRUE(m_Walk.tapMessage());
        ASSERT_TRUE(m_Driver.waitForScreen("SceneBlacksmith", 60));
        ASSERT_TRUE(driver::RoadBlacksmithShop(m_Driver).sellSurplusForResult());
    }
    ASSERT_TRUE(m_Walk.toTotals(fast, true, true, true));
    EXPECT_EQ(result()->getGold(), kPlainGold);
    engine::Node* stamp = m_Driver.find({kScreen, SceneGameResult::TagScoreWindow, SceneGameResult::TagPerfectStamp});
    ASSERT_NE(stamp, nullptr);
    EXPECT_FALSE(stamp->isVisible());
}

INSTANTIATE_TEST_SUITE_P(StraightOrAfterTheBlacksmith, SceneGameResultRevivedTest, ::testing::Bool());

// Each request of the clear failing once: the network error shows and the screen stays; what
// was applied before is applied once, and the report not yet accepted is kept; after the
// player's tap (back to the title) and the next start, the quest is credited once on the server.
// The result report whose answer is lost after the server applied it is the sharpest case.
TEST_F(SceneGameResultTest, EachFailingRequestStopsOnTheErrorAndAppliesNothingTwice)
{
    struct Case {
        size_t failing;
        gameserver::WallClockAnswer::Kind kind;
    };
    std::vector<Case> cases;
    for (size_t i = 0; i < kClearPaths.size(); ++i)
        cases.push_back({i, gameserver::WallClockAnswer::Kind::HttpError});
    cases.push_back({kClearPaths.size() - 1, gameserver::WallClockAnswer::Kind::AppliedThenLost});
    for (const Case& c : cases) {
        const bool applied = c.kind == gameserver::WallClockAnswer::Kind::AppliedThenLost;
        SCOPED_TRACE(kClearPaths[c.failing] + (applied ? " (applied, answer lost)" : ""));
        playQuest(9);
        const int goldOnServer = serverGold();
        const std::vector<std::string> expected(kClearPaths.begin(),
                                                kClearPaths.begin() + static_cast<long>(c.failing) + 1);
        const auto seenBefore = std::count(expected.begin(), expected.end() - 1, kClearPaths[c.failing]);
        ASSERT_TRUE(startResult());
        ClearResultWalk::Options fast{true, true, true};
        ASSERT_TRUE(m_Walk.toScore(fast));
        bool scripted = false;
        bool stopped = false;
        for (int frame = 0; frame < 3000 && !stopped; ++frame) {
            const std::vector<std::string> paths = m_Driver.serverPaths();
            // The request fails the time it is sent at this place (earlier ones of its path answer).
            if (!scripted && std::count(paths.begin(), paths.end(), kClearPaths[c.failing]) == seenBefore) {
                gameserver::WallClockAnswer fault;
                fault.kind = c.kind;
                fault.times = 1;
                m_Server->script(kClearPaths[c.failing], fault);
                scripted = true;
            }
            stopped = result()->getSeqStep() == -1 && m_Walk.networkError() && paths == expected;
            if (m_Driver.find({kOverlay, SceneGameResult::TagTouchSkip}) != nullptr)
                m_Driver.tap({kOverlay, SceneGameResult::TagTouchSkip});
            else if (m_Walk.messageButton() != nullptr && !m_Walk.networkError())
                m_Walk.tapMessage();
            else if (engine::Node* yes =
                         m_Driver.find({kScreen, SceneGameResult::TagThankYouWindow, SceneGameResult::TagNextButton});
                     yes != nullptr && result()->getSeqStep() == SceneGameResult::FriendThankYou)
                m_Walk.tapWhenShown({kScreen, SceneGameResult::TagThankYouWindow, SceneGameResult::TagNextButton},
                                    "thank you");
            else if (m_Driver.find({kScreen, SceneGameResult::TagYesNo}) != nullptr &&
                     result()->getSeqStep() == SceneGameResult::FriendAsk)
                m_Walk.answerYesNo(true);
            else
                m_Driver.step();
        }
        ASSERT_TRUE(stopped);
        m_Driver.step(240); // the screen stays on the error
        EXPECT_EQ(m_Driver.serverPaths(), expected);
        EXPECT_EQ(m_Driver.sequence(),
                  c.failing < 2 ? SceneGameResult::SeqScore + static_cast<int>(c.failing)
                                : (c.failing < 5 ? SceneGameResult::SeqFriendReqest : SceneGameResult::SeqTotal));
        // The score's gold and the reward were credited once, whatever failed after them.
        EXPECT_EQ(pd->getValGold(), m_GoldBefore + kScoreGold + kRewardGold);
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(pd->getDataPartyHero(slot)->exp, 150);
        m_Server->clearScripts();

        // What the server has not accepted is kept in the save document, /result/save last.
        ASSERT_FALSE(pd->getKeptReports().empty());
        EXPECT_EQ(pd->getKeptReports().back().path, "/result/save");
        EXPECT_EQ(pd->getKeptReports().front().path, c.failing < 2 ? kClearPaths[c.failing] : "/result/save");

        // The player taps the error; the next start reads the document and sends the kept report
        // before its loads: the quest is credited once (a report whose answer was lost is refused
        // for its closed quest log and dropped).
        ASSERT_TRUE(m_Driver.tap({kOverlay, NodeTagConnecting}));
        ASSERT_TRUE(m_Driver.waitForScreen("SceneTitle", 300));
        Playdata::deleteInstance();
        pd = Playdata::getInstance();
        ASSERT_TRUE(pd->load());
        ASSERT_EQ(pd->getKeptReports().size(), c.failing == 0 ? 3u : (c.failing == 1 ? 2u : 1u));
        KeptReportSender kept;
        for (int frame = 0; frame < 60 && kept.step() != NetOutcome::Ok; ++frame)
            m_Driver.step();
        EXPECT_TRUE(pd->getKeptReports().empty());
        reload();
        EXPECT_EQ(static_cast<int>(pd->getValGold()), goldOnServer + kScoreGold + kRewardGold);
        EXPECT_EQ(pd->getDataPartyHero(0)->exp, 150);
        m_Server->withState([&](gameserver::Seed&, auto& users) {
            gameserver::User& user = serverUser(users);
            EXPECT_EQ(user.quests[kQuest].clear, 1);
            user.quests[kQuest] = {};
            user.mileage = goldOnServer; // the next case starts where this one did
            for (gameserver::Hero& hero : user.heroes)
                hero = {hero.trnHeroId, 0, hero.heroId, 1};
            user.sentRequests.clear();
            user.materials[1001] = 0;
        });
        reload();
        pd->setClearQuest(1, 1);
    }
}

// The skip of the score stops only the score's own reveal: the talk window, the chrome and the
// pulses of other nodes keep their actions.
TEST_F(SceneGameResultTest, ScoreSkipStopsOnlyTheScoresOwnActions)
{
    playQuest(9);
    ASSERT_TRUE(startResult());
    ClearResultWalk::Options fast{true, false, true};
    ASSERT_TRUE(m_Walk.toScore(fast));
    ASSERT_TRUE(m_Driver.waitFor<SceneGameResult>(SceneGameResult::SeqScore, SceneGameResult::ScoreReveal, 300));
    engine::Node* bystander = engine::Node::create();
    m_Driver.screen()->getOverlayLayer()->addChild(bystander);
    bystander->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, 90)));
    m_Driver.step(10);
    engine::Node* window = m_Driver.find({kScreen, SceneGameResult::TagScoreWindow});
    ASSERT_NE(window, nullptr);
    engine::ActionManager* actions = engine::Director::getInstance()->getActionManager();
    auto revealActions = [actions, window] {
        size_t count = actions->getNumberOfRunningActionsInTarget(window);
        for (engine::Node* child : window->getChildren())
            count += actions->getNumberOfRunningActionsInTarget(child);
        return count;
    };
    EXPECT_GE(revealActions(), 5u); // four gold lines and the totals' reveal
    ASSERT_TRUE(m_Driver.tap({kOverlay, SceneGameResult::TagTouchSkip}));
    m_Driver.step();
    EXPECT_LE(revealActions(), 1u); // only the closing sound of the total
    EXPECT_EQ(actions->getNumberOfRunningActionsInTarget(bystander), 1u);
    EXPECT_TRUE(window->getChildByTag(SceneGameResult::TagTotalLabel)->isVisible());
    EXPECT_EQ(dynamic_cast<engine::Label*>(window->getChildByTag(SceneGameResult::TagTotalLabel))->getString(),
              std::to_string(kScoreGold) + " G");
    // Credited once, at the skip; the count-up that would have followed never runs.
    EXPECT_EQ(pd->getValGold(), m_GoldBefore + kRewardGold + kScoreGold);
}

TEST_F(SceneGameResultTest, ResultScreensNeedAQuest)
{
    EXPECT_EQ(SceneGameResult::createScene(CmMenuMenu, false), nullptr);
    EXPECT_EQ(velorin::SceneGameRetireResult::createScene(CmMenuMenu, false), nullptr);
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
    m_Server->clearRequests();
    engine::Random::seedStreams(7);
    ASSERT_TRUE(m_Driver.start([&] { return velorin::SceneGameBasic::createScene(); }));
    ASSERT_TRUE(m_Driver.runUntil([this] { return m_Driver.screenName() != "SceneGameBasic"; }, 120000, "the end"));
    ASSERT_EQ(m_Driver.screenName(), "SceneGameResult");
    const SPlaydataQuest* quest = pd->getDataQuest();
    EXPECT_EQ(quest->enemyKillCnt.count(101), 1u); // the boss fell
    EXPECT_TRUE(pd->getQuestClear());              // quest 1's one main mission: 5 kills
    const int materialsHeld = pd->getValItemMaterial(2);
    const int materialsGot = quest->itemMaterial.count(2) != 0 ? quest->itemMaterial.at(2) : 0;
    ClearResultWalk::Options fast{true, true, false};
    ASSERT_TRUE(m_Walk.toScore(fast));
    ASSERT_TRUE(m_Walk.toTotals(fast, true, false, false));
    EXPECT_EQ(m_Driver.serverPaths(),
              (std::vector<std::string>{"/result/point2user", "/friend/list", "/friend/list", "/result/save"}));
    EXPECT_EQ(pd->getValItemMaterial(2), materialsHeld + materialsGot);
    ASSERT_TRUE(m_Driver.tap({kScreen, SceneGameResult::TagScoreWindow, SceneGameResult::TagHomeButton}));
    EXPECT_TRUE(m_Driver.waitForScreen("SceneHome", 60));
}
