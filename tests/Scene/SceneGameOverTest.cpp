// A wiped-out party against the local game server: a quest started from home, the party struck
// down in the quest scene, then the game-over popup driven by taps: the retire to the retire
// result and home, a paid revival after buying gems through the store stand-in, a revival given
// up for lack of gems, and the retire report failing once.

#include "Scene/QuestEndFixture.h"

#include "Layer/HbdLayerCharge.h"
#include "Layer/HbdLayerDescription.h"
#include "Layer/HbdLayerGameOver.h"
#include "Scene/HbdSceneGameBasic.h"
#include "Scene/HbdSceneGameRetireResult.h"
#include "System/Character/HbdHero.h"
#include "System/HbdQuestManager.h"

#include "engine/ScrollView.h"

#include <algorithm>

using namespace velorin;

namespace {

constexpr int kOverlay = SceneBase::kOverlayLayerTag;
// The purchase test also writes this price out in literals: "20" as the gems used and 85 as what
// is left of 105. They have to change along with it.
constexpr int kRevivalPrice = 20; // the sample settings' "revivalHero"

// The helpers build on each other: startQuest() first, then wipeOut(), which ends on the revival
// question. retire() and openGemShop() both begin by answering that question, so it must be open
// when they are called. They report failure through false or null, for the tests to assert on.
class SceneGameOverTest : public QuestEndFixture {
protected:
    // Gives the user the tutorial steps 1 to m_TutorialsDone without gaps. With the default 11 a
    // wipe-out leads straight to the revival question; with 10 the help page comes first.
    void prepareUser(gameserver::User& user) override
    {
        user.tutorial.clear();
        for (int step = 1; step <= m_TutorialsDone; ++step)
            user.tutorial.push_back(step);
    }

    // From the idle home through the quest selection into the quest scene, the party walking.
    SceneGameBasic* startQuest()
    {
        startHome();
        if (goToQuestQuestion() == nullptr || !m_QuestWalk.toPartyConfirmation() || !m_QuestWalk.start())
            return nullptr;
        // Taken from the quest record so that the tests can find the same quest in the server's
        // progress afterwards.
        m_QuestId = pd->getDataQuest()->questId;
        m_Driver.runUntil([] { return QuestManager::getInstance()->getStatus() == QuestStsBattle; }, 600, "battle");
        // Drops the requests made at home and at the quest's start, so that later comparisons of
        // the whole path list see just what the run and its end send.
        m_Server->clearRequests();
        return dynamic_cast<SceneGameBasic*>(m_Driver.screen());
    }

    // The party struck down (the run's own rules take it from there), up to the revival question.
    bool wipeOut()
    {
        // Each hero is given minus its own maximum, for example -500 for a maximum of 500, so the
        // strike fits whatever level and equipment the party has.
        for (Hero* hero : QuestManager::getInstance()->getHeros())
            hero->setNowHitPoint(-hero->getMaxHitPoint());
        // The question comes some 400 frames after the strike, so the limit of 600 leaves about
        // 200 to spare.
        return m_Driver.runUntil([this] { return hasYesNoLayer(LayerGameOver::kRecoverYesNoTag); }, 600,
                                 "the revival question");
    }

    // Looked up afresh at each call, and null while no popup is open. The tests use that null to
    // see that a revival has closed it.
    LayerGameOver* popup() const
    {
        return dynamic_cast<LayerGameOver*>(m_Driver.find({kOverlay, SceneGameBasic::kGameOverPopupTag}));
    }

    // No to the revival, yes to the retire: the failure title, then the retire result idle.
    bool retire()
    {
        // The second question shares its tag with the one about using gems. What it asks depends
        // on the first answer: after a no it is the retire, after a yes the gems.
        if (!answerYesNoLayer(LayerGameOver::kRecoverYesNoTag, false) ||
            !m_Driver.runUntil([this] { return hasYesNoLayer(LayerGameOver::kJemUseYesNoTag); }, 60, "retire?") ||
            !answerYesNoLayer(LayerGameOver::kJemUseYesNoTag, true))
            return false;
        // The idle step comes only when the report has succeeded. A test with a failing report has
        // to answer the questions itself and wait for another step.
        return m_Driver.waitFor<SceneGameRetireResult>(SceneGameRetireResult::SeqRetire,
                                                       SceneGameRetireResult::StepIdle, 600);
    }

    // The shop is a child of the popup, so this is null both when the shop is closed and when the
    // popup itself is gone.
    engine::Node* gemShop() const
    {
        return popup() != nullptr ? popup()->getChildByTag(LayerGameOver::kGemShopTag) : nullptr;
    }

    // Follows the tags down from the shop, one child per tag. Once a tag is not found the node
    // stays null for the rest of the path.
    bool tapShop(std::initializer_list<int> path)
    {
        engine::Node* node = gemShop();
        for (int tag : path)
            node = node != nullptr ? node->getChildByTag(tag) : nullptr;
        return m_Driver.tapNode(node, "gem shop node");
    }

    // Yes to the revival and to the gems, which are too few: the gem shop with its products.
    bool openGemShop()
    {
        // Works only with fewer gems than the price: with enough of them the second yes pays for
        // the revival and no shop opens.
        if (!answerYesNoLayer(LayerGameOver::kRecoverYesNoTag, true) ||
            !m_Driver.runUntil([this] { return hasYesNoLayer(LayerGameOver::kJemUseYesNoTag); }, 60, "use gems?") ||
            !answerYesNoLayer(LayerGameOver::kJemUseYesNoTag, true))
            return false;
        return m_Driver.runUntil(
            [this] {
                // An open shop is not enough, since its products can be tapped only once the list
                // is there. The cast gives null while no shop is open, so the state is not read
                // too early.
                auto* shop = dynamic_cast<LayerCharge*>(gemShop());
                return shop != nullptr && shop->getShop().getState() == ChargeShop::State::Idle;
            },
            120, "the gem shop's list");
    }

    bool leaveGemShop()
    {
        m_Driver.step(40); // the back button's lock
        // The back button's tag stands twice because a node and the child inside it both carry it.
        if (!tapShop({LayerCharge::kWindowTag, LayerCharge::kBackButtonTag, LayerCharge::kBackButtonTag}))
            return false;
        return m_Driver.runUntil([this] { return gemShop() == nullptr; }, 60, "the shop closed");
    }

    bool tapRetireHome()
    {
        m_Driver.step(200); // the buttons show after 3 s
        return m_Driver.tap({SceneBase::kScreenLayerTag, SceneGameRetireResult::TagResultWindow,
                             SceneGameRetireResult::kHomeButtonTag});
    }

    // Has to be set before prepareUser() reads it; a derived fixture does so in its constructor.
    int m_TutorialsDone = 11;
    // Stays 0 until startQuest() has a quest record to read it from.
    int m_QuestId = 0;
};

TEST_F(SceneGameOverTest, AWipedOutPartyRetiresThroughThePopupToTheRetireResultAndHome)
{
    ASSERT_NE(startQuest(), nullptr);
    // Held 1 at the start; 2 more picked up in the run are taken back.
    pd->getDataQuest()->useItemConsum[1004] = 1;
    pd->setValItemConsum(1004, 3);
    const int retiresBefore = serverUser().quests[m_QuestId].retire;
    const uint64_t start = m_Driver.frame();
    ASSERT_TRUE(wipeOut());
    // The banner after 100 frames, the mission status and the question 300 frames later.
    EXPECT_GE(m_Driver.frame() - start, 400u);
    ASSERT_NE(popup(), nullptr);
    EXPECT_NE(popup()->getChildByTag(LayerGameOver::kBannerTag), nullptr);
    EXPECT_NE(popup()->getChildByTag(LayerGameOver::kMissionTag), nullptr);
    EXPECT_TRUE(m_Driver.showsText("Game over..."));

    // Declining the retire asks about the revival again.
    ASSERT_TRUE(answerYesNoLayer(LayerGameOver::kRecoverYesNoTag, false));
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(LayerGameOver::kJemUseYesNoTag); }, 60, "retire?"));
    ASSERT_TRUE(answerYesNoLayer(LayerGameOver::kJemUseYesNoTag, false));
    // retire() starts by answering the revival question, so that one must be back before the call.
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(LayerGameOver::kRecoverYesNoTag); }, 60, "again"));

    ASSERT_TRUE(retire());
    // One request in all: declining and asking again send nothing.
    EXPECT_EQ(m_Driver.serverPaths(), std::vector<std::string>{"/result/save"});
    EXPECT_FALSE(m_Driver.screen()->existConnectingLayer());
    const gameserver::User user = serverUser();
    EXPECT_EQ(user.quests.at(m_QuestId).retire, retiresBefore + 1);
    EXPECT_EQ(user.gem, 300);
    EXPECT_EQ(pd->getValCharge(), 300u);
    // The count goes back to the recorded 1. Subtracting the record from the 3 held would have
    // left 2.
    EXPECT_EQ(pd->getValItemConsum(1004), 1);
    // Checked before the wait as well as after it, which shows that the lines appear with time and
    // are not there from the start.
    EXPECT_FALSE(m_Driver.showsText("The EXP is lost"));
    m_Driver.step(200); // the lost lines over 2.5 s, the buttons after 3 s
    EXPECT_TRUE(m_Driver.showsText("The EXP is lost"));
    EXPECT_TRUE(m_Driver.showsText("The materials are lost"));

    ASSERT_TRUE(tapRetireHome());
    ASSERT_TRUE(m_Driver.waitForScreen("SceneHome", 120));
    // Just the first path is compared, so requests made on the way home do not matter.
    EXPECT_EQ(m_Driver.serverPaths().front(), "/result/save");
}

TEST_F(SceneGameOverTest, GemsBoughtInThePopupsShopPayARevivalAndTheResultBooksThem)
{
    ASSERT_NE(startQuest(), nullptr);
    // The gold is passed back unchanged. 5 gems are below the price of 20, so agreeing to use gems
    // opens the shop.
    setMoney(static_cast<int>(pd->getValGold()), 5);
    ASSERT_TRUE(wipeOut());
    ASSERT_TRUE(openGemShop());
    ASSERT_NE(popup()->getChildByTag(LayerGameOver::kBuyWindowTag), nullptr) << "the purchase window stays";

    // The top product: 100 gems; the charge log goes out at once, framed, kind 3.
    auto* view = dynamic_cast<engine::ScrollView*>(
        gemShop()->getChildByTag(LayerCharge::kWindowTag)->getChildByTag(LayerCharge::kScrollViewTag));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(m_Driver.tapNode(view->getChildByTag(LayerCharge::kBuyButtonTag), "buy 100 gems"));
    ASSERT_TRUE(m_Driver.runUntil([this] { return !bodiesOf("/charge_log/charge").empty(); }, 120, "charge log"));
    // The server has seen the request before the client has handled its answer. These frames let
    // the answer arrive, which empties the pending logs and removes the wait layer.
    m_Driver.step(10);
    EXPECT_EQ(pd->getValCharge(), 105u);
    const std::vector<std::string> logs = bodiesOf("/charge_log/charge");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("\"kind\":\"3\""), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("\"gem\":\"100\""), std::string::npos) << logs[0];
    EXPECT_TRUE(pd->getPendingChargeLogs().empty());
    EXPECT_FALSE(m_Driver.screen()->existConnectingLayer());
    // The charge log is what brings the purchase to the server: 5 + 100 = 105, the same as on the
    // client.
    EXPECT_EQ(serverUser().gem, 105);

    // The shop's confirmation, then back: the purchase window shows the new count and asks again.
    engine::Node* shop = gemShop();
    ASSERT_TRUE(m_Driver.runUntil([&] { return shop->getChildByTag(LayerCharge::kDialogTag) != nullptr; }, 60, "ok"));
    m_Driver.step(30);
    ASSERT_TRUE(tapShop(
        {LayerCharge::kDialogTag, dialogtag::kWindow, LayerCharge::kDialogButtonTag, LayerCharge::kDialogButtonTag}));
    m_Driver.step(30);
    ASSERT_TRUE(leaveGemShop());
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(LayerGameOver::kJemUseYesNoTag); }, 60, "again"));
    EXPECT_TRUE(m_Driver.showsText("You have 105"));

    // The same yes that opened the shop now pays, because 105 gems cover the price.
    ASSERT_TRUE(answerYesNoLayer(LayerGameOver::kJemUseYesNoTag, true));
    ASSERT_TRUE(m_Driver.waitFor<SceneGameBasic>(SceneGameBasic::SeqPlay, 1, 600));
    EXPECT_EQ(pd->getValCharge(), 105u - kRevivalPrice);
    // The record keeps the gems spent in this run, and the result report later sends them as
    // usedGem.
    EXPECT_EQ(pd->getDataQuest()->chargeUse, static_cast<uint32_t>(kRevivalPrice));
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(QuestManager::getInstance()->getStatus(), QuestStsBattle);
    EXPECT_EQ(QuestManager::getInstance()->getDeadHeroCount(), 0);
    for (Hero* hero : QuestManager::getInstance()->getHeros())
        EXPECT_EQ(hero->getNowHitPoint(), hero->getMaxHitPoint());

    // The revival itself sends nothing. Until the run is reported the server still has 105 gems
    // while the client has 85.
    EXPECT_EQ(m_Driver.serverPaths(), std::vector<std::string>{"/charge_log/charge"});

    // Down again: this time the retire, whose report carries the gems used.
    m_Server->clearRequests();
    m_Driver.step(240); // the revival's invincibility has passed
    ASSERT_TRUE(wipeOut());
    ASSERT_TRUE(retire());
    const std::vector<std::string> results = bodiesOf("/result/save");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NE(results[0].find("\"usedGem\":\"20\""), std::string::npos) << results[0];
    // The report's usedGem brings the server level with the client: 105 - 20 = 85.
    EXPECT_EQ(serverUser().gem, 85);
    EXPECT_EQ(pd->getValCharge(), 85u);
}

TEST_F(SceneGameOverTest, AFailedChargeLogShowsTheErrorOverThePopupAndKeepsTheLog)
{
    ASSERT_NE(startQuest(), nullptr);
    setMoney(static_cast<int>(pd->getValGold()), 5);
    ASSERT_TRUE(wipeOut());
    ASSERT_TRUE(openGemShop());
    // Set after the shop has opened and before the buy button is tapped, so the failure meets the
    // log of this purchase.
    failOnce("/charge_log/charge");
    auto* view = dynamic_cast<engine::ScrollView*>(
        gemShop()->getChildByTag(LayerCharge::kWindowTag)->getChildByTag(LayerCharge::kScrollViewTag));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(m_Driver.tapNode(view->getChildByTag(LayerCharge::kBuyButtonTag), "buy 100 gems"));
    ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 300, "the error"));
    EXPECT_NE(popup(), nullptr);
    EXPECT_EQ(pd->getValCharge(), 105u) << "the store's gems are the player's";
    EXPECT_EQ(pd->getPendingChargeLogs().size(), 1u) << "kept for the next try";
    // The server never took the log, so it stays 100 gems behind the client. The pending log holds
    // that difference.
    EXPECT_EQ(serverUser().gem, 5);
}

TEST_F(SceneGameOverTest, TooFewGemsAndNoPurchaseTakeNothingAndLeadToTheRetire)
{
    ASSERT_NE(startQuest(), nullptr);
    // One gem short, the highest count that still leads to the shop.
    setMoney(static_cast<int>(pd->getValGold()), kRevivalPrice - 1);
    ASSERT_TRUE(wipeOut());
    ASSERT_TRUE(openGemShop());
    ASSERT_TRUE(leaveGemShop());
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(LayerGameOver::kJemUseYesNoTag); }, 60, "again"));
    // After a yes to the revival, a no here declines the gems and returns to the revival question;
    // it does not retire.
    ASSERT_TRUE(answerYesNoLayer(LayerGameOver::kJemUseYesNoTag, false));
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(LayerGameOver::kRecoverYesNoTag); }, 60, "revive?"));
    EXPECT_EQ(popup()->getChildByTag(LayerGameOver::kBuyWindowTag), nullptr);
    EXPECT_TRUE(QuestManager::getInstance()->isGameOver());
    ASSERT_TRUE(retire());
    EXPECT_EQ(m_Driver.serverPaths(), std::vector<std::string>{"/result/save"});
    EXPECT_NE(bodiesOf("/result/save")[0].find("\"usedGem\":\"0\""), std::string::npos);
    EXPECT_EQ(pd->getValCharge(), static_cast<unsigned>(kRevivalPrice - 1));
    EXPECT_EQ(serverUser().gem, kRevivalPrice - 1);
}

TEST_F(SceneGameOverTest, AFailedRetireReportStopsOnTheErrorAndAppliesNothing)
{
    ASSERT_NE(startQuest(), nullptr);
    pd->getDataQuest()->useItemConsum[1004] = 1;
    pd->setValItemConsum(1004, 3);
    const int consumHeld = 3;
    const int retiresBefore = serverUser().quests[m_QuestId].retire;
    ASSERT_TRUE(wipeOut());
    // The report goes out on the way into the retire result, so the failure has to be in place
    // before the retire is confirmed.
    failOnce("/result/save");
    ASSERT_TRUE(answerYesNoLayer(LayerGameOver::kRecoverYesNoTag, false));
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(LayerGameOver::kJemUseYesNoTag); }, 60, "retire?"));
    ASSERT_TRUE(answerYesNoLayer(LayerGameOver::kJemUseYesNoTag, true));
    // Step -1 is where the sequence halts on an error. retire() would wait for the idle step,
    // which is not reached here.
    ASSERT_TRUE(m_Driver.waitFor<SceneGameRetireResult>(SceneGameRetireResult::SeqRetire, -1, 600));
    m_Driver.step(240); // the error stays; nothing is sent again
    EXPECT_TRUE(showsNetworkError());
    EXPECT_EQ(m_Driver.serverPaths(), std::vector<std::string>{"/result/save"});
    EXPECT_EQ(serverUser().quests[m_QuestId].retire, retiresBefore);
    EXPECT_EQ(pd->getValItemConsum(1004), consumHeld) << "restored only after the report";
    // The result window is not built until the report has succeeded.
    EXPECT_EQ(m_Driver.find({SceneBase::kScreenLayerTag, SceneGameRetireResult::TagResultWindow}), nullptr);
    // The error window's tap starts the title anew.
    ASSERT_TRUE(m_Driver.tap({kOverlay, NodeTagConnecting}));
    EXPECT_TRUE(m_Driver.waitForScreen("SceneTitle", 300));
}

class SceneGameOverFirstTest : public SceneGameOverTest {
protected:
    // The constructor runs before the fixture's SetUp, so the lower count is in place when the
    // user is prepared.
    SceneGameOverFirstTest() { m_TutorialsDone = 10; }
};

TEST_F(SceneGameOverFirstTest, AFirstGameOverShowsTheHelpPageOnceAndReportsTheTutorialStep)
{
    ASSERT_NE(startQuest(), nullptr);
    // wipeOut() is not used here because it waits for the revival question, and the help page has
    // to be closed before that appears.
    for (Hero* hero : QuestManager::getInstance()->getHeros())
        hero->setNowHitPoint(-hero->getMaxHitPoint());
    ASSERT_TRUE(m_Driver.runUntil(
        [this] { return popup() != nullptr && popup()->getChildByTag(LayerGameOver::kHelpTag) != nullptr; }, 600,
        "help page"));
    // The step counts as done as soon as the page shows, before its button is tapped.
    EXPECT_TRUE(pd->isCompTutorial(LayerGameOver::kGameOverTutorial));
    EXPECT_TRUE(pd->getDataQuest()->tutorial);
    m_Driver.step(30);
    engine::Node* help = popup()->getChildByTag(LayerGameOver::kHelpTag);
    engine::Node* window = help->getChildByTag(LayerDescription::kWindowTag);
    ASSERT_TRUE(
        m_Driver.tapNode(window != nullptr ? window->getChildByTag(LayerDescription::kButtonTag) : nullptr, "ok"));
    // Three clears of stage 1: no free revival, the offer at once.
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(LayerGameOver::kRecoverYesNoTag); }, 60, "revive?"));
    EXPECT_EQ(popup()->getChildByTag(LayerGameOver::kHelpTag), nullptr);
    ASSERT_TRUE(retire());
    // The order matters: the tutorial step is not sent when the page shows but after the retire
    // report.
    EXPECT_EQ(m_Driver.serverPaths(), (std::vector<std::string>{"/result/save", "/etc/tutorial/save"}));
    const std::vector<int> steps = serverUser().tutorial;
    EXPECT_NE(std::find(steps.begin(), steps.end(), LayerGameOver::kGameOverTutorial), steps.end());
}

} // namespace
