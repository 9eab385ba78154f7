// The retire result against the local game server: a quest record as a given-up run of quest 2
// leaves it, the report, the window, home and the retry; short of stamina, gold and gems, the
// whole road through the refill, the gem exchange and the gem shop, driven by taps.

#include "Scene/QuestEndFixture.h"

#include "Layer/HbdLayerBuyItem.h"
#include "Layer/HbdLayerCharge.h"
#include "Scene/HbdSceneGameRetireResult.h"
#include "Scene/StaminaRefill.h"
#include "System/HbdKeptReport.h"

#include "engine/ScrollView.h"

using velorin::SceneGameRetireResult;

namespace {

constexpr int kQuest = 2; // stamina 1
// Both tags open a tag path: `tap` and `find` take such a path and go from the layer down to a
// node, one tag per level.
constexpr int kScreen = velorin::SceneBase::kScreenLayerTag;
constexpr int kOverlay = velorin::SceneBase::kOverlayLayerTag;

// Every test starts from the record built in `SetUp`, opens the result with `startRetire` and then
// drives the windows by taps. The helpers return false at the first step that does not happen, so
// a test stops at the window that failed to come.
class SceneGameRetireResultTest : public QuestEndFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since `net`, `pd` and `m_Server` are used right after it.
        QuestEndFixture::SetUp();
        // The quest is started on the server too, not just in the local record. The report carries
        // the quest log id of this start, which the failed-report test looks up through
        // `getStartQuestID()`.
        ASSERT_TRUE(net->setQuestStart(kQuest, 1));
        ASSERT_TRUE(pump());
        SPlaydataFriend helper;
        helper.userId = "seed-helper-1";
        helper.hero.trnHeroId = "helper-hero";
        helper.hero.heroId = 41;
        // The retry must take this helper over into its new record; the first test checks that by
        // the user id.
        SPlaydataQuest* quest = pd->initDataQuest(kQuest, helper);
        ASSERT_NE(quest, nullptr);
        // Three heroes with 150 each: the window shows " : 150" and `getExpMax()` gives 150, not
        // the sum of 450.
        for (size_t i = 0; i < 3; ++i)
            quest->heroes[i].exp += 150;
        quest->itemMaterial = {{1, 2}};
        quest->coin = 3;
        // Enough for a retry without a refill: 10 held, 1 spent, 9 left. The tests of the refill
        // road set it to 0 themselves.
        pd->setValStamina(10);
        // Drops the quest start from the list, so the paths a test compares begin with the report.
        m_Server->clearRequests();
    }

    // Returns null if another screen is up after the waits, so callers assert the result. The
    // checks inside are EXPECT because ASSERT macros cannot be used in a function that returns a
    // value.
    SceneGameRetireResult* startRetire()
    {
        EXPECT_TRUE(m_Driver.start([&] { return SceneGameRetireResult::createScene(CmMenuMenu, false); }));
        EXPECT_TRUE(m_Driver.waitFor<SceneGameRetireResult>(SceneGameRetireResult::SeqRetire,
                                                            SceneGameRetireResult::StepIdle, 120));
        m_Driver.step(200); // the lost lines, then the buttons after 3 s
        return dynamic_cast<SceneGameRetireResult*>(m_Driver.screen());
    }

    // True means the question was answered with yes, not that the retry worked. What follows
    // differs by test (the quest, a network error or the stamina message), so the caller waits for
    // it.
    bool tapRetry()
    {
        return m_Driver.tap(
                   {kScreen, SceneGameRetireResult::TagResultWindow, SceneGameRetireResult::kRetryButtonTag}) &&
               m_Driver.runUntil([this] { return hasYesNoLayer(NodeTagYesNoWindow); }, 30, "retry?") &&
               answerYesNoLayer(NodeTagYesNoWindow, true);
    }

    // Waits for the yes/no layer, then answers it.
    bool answer(int windowTag, bool yes, const std::string& what)
    {
        // Windows are told apart by tag alone. Where two questions in a row share a tag, as the
        // gold and the gem offer do, the order of the calls decides which one is answered.
        return m_Driver.runUntil([this, windowTag] { return hasYesNoLayer(windowTag); }, 120, what) &&
               answerYesNoLayer(windowTag, yes);
    }

    bool message(const std::string& text)
    {
        if (!m_Driver.runUntil([this, text] { return m_Driver.showsText(text); }, 60, text))
            return false;
        // The tap is not made in the frame where the text first appears; 30 more steps run before
        // it.
        m_Driver.step(30);
        return tapMessageButton();
    }

    // In the retire result's gem shop: the 100 gems bag, whose charge log (kind 8) goes out at
    // once; the confirmation; then out of the shop.
    bool buyInGemShop()
    {
        // Set inside the wait's condition below and still used after it: the last, successful
        // check leaves the found shop here.
        engine::Node* shop = nullptr;
        if (!m_Driver.runUntil(
                [&] {
                    shop = m_Driver.find({kOverlay, SceneGameRetireResult::TagGemShop});
                    auto* charge = dynamic_cast<velorin::LayerCharge*>(shop);
                    // The popup being there is not enough: its shop must also have reached Idle
                    // before the buy button is tapped.
                    return charge != nullptr && charge->getShop().getState() == ChargeShop::State::Idle;
                },
                120, "gem shop"))
            return false;
        auto* view = dynamic_cast<engine::ScrollView*>(
            shop->getChildByTag(velorin::LayerCharge::kWindowTag)->getChildByTag(velorin::LayerCharge::kScrollViewTag));
        // The order matters: no tap without a view, and no wait for the charge log without a tap
        // that landed.
        if (view == nullptr ||
            !m_Driver.tapNode(view->getChildByTag(velorin::LayerCharge::kBuyButtonTag), "buy 100 gems") ||
            !m_Driver.runUntil([this] { return !bodiesOf("/charge_log/charge").empty(); }, 120, "charge log"))
            return false;
        // Gives the answer to the charge log time to arrive, so that the connecting layer can be
        // expected gone below.
        m_Driver.step(10);
        // The closing quote is part of the search, so a kind such as 80 would not match.
        EXPECT_NE(bodiesOf("/charge_log/charge")[0].find("\"kind\":\"8\""), std::string::npos);
        EXPECT_FALSE(m_Driver.screen()->existConnectingLayer());
        if (!m_Driver.runUntil([&] { return shop->getChildByTag(velorin::LayerCharge::kDialogTag) != nullptr; }, 60,
                               "bought"))
            return false;
        m_Driver.step(30);
        engine::Node* ok = shop->getChildByTag(velorin::LayerCharge::kDialogTag);
        // The button tag stands twice because a parent and its child share it. A level that is
        // missing leaves `ok` null for the rest of the walk instead of being dereferenced.
        for (int tag :
             {dialogtag::kWindow, velorin::LayerCharge::kDialogButtonTag, velorin::LayerCharge::kDialogButtonTag})
            ok = ok != nullptr ? ok->getChildByTag(tag) : nullptr;
        if (!m_Driver.tapNode(ok, "purchase ok"))
            return false;
        m_Driver.step(40);
        engine::Node* back = shop->getChildByTag(velorin::LayerCharge::kWindowTag);
        // The same kind of walk as for the dialog: the back button sits inside a node with its own
        // tag.
        for (int tag : {velorin::LayerCharge::kBackButtonTag, velorin::LayerCharge::kBackButtonTag})
            back = back != nullptr ? back->getChildByTag(tag) : nullptr;
        return m_Driver.tapNode(back, "leave the shop");
    }
};

// The plain road: one accepted report, nothing gained, then a retry with enough stamina.
TEST_F(SceneGameRetireResultTest, ReportsTheRecordPutsConsumablesBackShowsTheGainsAndRetries)
{
    pd->getDataQuest()->useItemConsum = {{1004, 1}}; // held 5 at the start, 4 used
    pd->setValItemConsum(1004, 5);
    // Read before the scene starts, so the comparison covers all that the retire result does.
    const unsigned gold = pd->getValGold();
    SceneGameRetireResult* screen = startRetire();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(m_Driver.serverPaths(), std::vector<std::string>{"/result/save"});
    EXPECT_FALSE(screen->existConnectingLayer());
    EXPECT_EQ(pd->getValItemConsum(1004), 1);
    EXPECT_EQ(pd->getValGold(), gold); // nothing credited
    // The record holds 150 EXP for this hero, but none of it reaches the party hero.
    EXPECT_EQ(pd->getDataPartyHero(0)->exp, 0);
    EXPECT_DOUBLE_EQ(screen->getExpMax(), 150.0);
    for (const char* text : {"Result", "EXP gained", " : 150", " : 3", " : 2", "The EXP is lost",
                             "The level-ups are lost", "The coins are lost", "The materials are lost"})
        EXPECT_TRUE(m_Driver.showsText(text)) << text;

    ASSERT_TRUE(tapRetry());
    ASSERT_TRUE(m_Driver.waitForScreen("SceneGameBasic", 120));
    // The list was not cleared since the start, so it also shows that the retry does not report a
    // second time.
    EXPECT_EQ(m_Driver.serverPaths(), (std::vector<std::string>{"/result/save", "/log/start"}));
    EXPECT_EQ(pd->getValStamina(), 9);
    EXPECT_EQ(pd->getDataQuest()->friendData.userId, "seed-helper-1");
}

TEST_F(SceneGameRetireResultTest, ARetryKeepsStaminaAndRecordWhenTheQuestStartFails)
{
    ASSERT_NE(startRetire(), nullptr);
    // Set after `startRetire`, so the report is accepted and just the retry's quest start fails.
    failOnce("/log/start");
    // A copy, not a pointer: the comparison at the end would otherwise hold the record against
    // itself.
    const SPlaydataQuest before = *pd->getDataQuest();
    ASSERT_TRUE(tapRetry());
    ASSERT_TRUE(m_Driver.waitFor<SceneGameRetireResult>(SceneGameRetireResult::SeqRetire, -1, 120));
    // Further steps after the error, so a late change to another screen would be noticed.
    m_Driver.step(60);
    EXPECT_EQ(m_Driver.screenName(), "SceneGameRetireResult");
    EXPECT_TRUE(showsNetworkError());
    EXPECT_TRUE(pd->getKeptReports().empty()) << "the report was accepted before";
    // Still 10, not 9: a start that failed costs no stamina.
    EXPECT_EQ(pd->getValStamina(), 10);
    EXPECT_EQ(pd->getDataQuest()->heroes[0].exp, before.heroes[0].exp);
}

// A report that fails is kept with its quest log id; the next start delivers it once. A request
// failing after the report was accepted keeps nothing.
TEST_F(SceneGameRetireResultTest, AFailedReportIsKeptAndTheNextStartDeliversItOnce)
{
    // Set before the scene starts, because the report goes out without any tap. `startRetire` is
    // not used here, as it expects the idle step rather than an error.
    failOnce("/result/save");
    EXPECT_TRUE(m_Driver.start([] { return SceneGameRetireResult::createScene(CmMenuMenu, false); }));
    ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 300, "network error"));
    ASSERT_EQ(pd->getKeptReports().size(), 1u);
    EXPECT_EQ(pd->getKeptReports()[0].path, "/result/save");
    EXPECT_NE(pd->getKeptReports()[0].body.find("\"questLogId\":\"" + net->getStartQuestID() + "\""),
              std::string::npos);
    EXPECT_EQ(pd->getKeptReports()[0].body.find("token"), std::string::npos) << "the next start's token goes in";
    // Reads how often the server has counted quest 2 as given up for this player. It is asked anew
    // at each call, before and after the delivery.
    auto retires = [this] {
        int count = 0;
        m_Server->withState(
            [&](gameserver::Seed&, auto& users) { count = users.at(pd->getUserUUID()).quests[kQuest].retire; });
        return count;
    };
    EXPECT_EQ(retires(), 0);

    KeptReportSender kept;
    // The sender is asked first and the driver steps on while the outcome is not Ok, at most 30
    // times. The kept list and the server's count below show whether it got through.
    for (int frame = 0; frame < 30 && kept.step() != NetOutcome::Ok; ++frame)
        m_Driver.step();
    EXPECT_TRUE(pd->getKeptReports().empty());
    EXPECT_EQ(retires(), 1);
    // Two sends of the same report, the refused one and the delivered one, yet the server counts
    // one retire.
    EXPECT_EQ(m_Driver.serverPaths(), (std::vector<std::string>{"/result/save", "/result/save"}));
}

// Stamina 0, half the refill's gold, no gems: every window on the road must take its answer, so
// each wait layer is closed before the next question.
TEST_F(SceneGameRetireResultTest, ShortOfEverythingARetryGoesThroughExchangeAndGemShopToTheQuest)
{
    ASSERT_NE(startRetire(), nullptr);
    pd->setValStamina(0);
    // 500 gold and no gems, set after the report, so the shortage concerns the retry alone.
    setMoney(500, 0);
    ASSERT_TRUE(tapRetry());
    ASSERT_TRUE(message("Not enough stamina. Refill it?"));
    ASSERT_TRUE(answer(velorin::StaminaRefill::kOfferTag, true, "gold offer"));
    ASSERT_TRUE(message("Not enough gold."));
    // 500 gold missing: 5 gems, which are not there.
    ASSERT_TRUE(m_Driver.runUntil([this] { return m_Driver.showsText("5 gems buy 500 gold. Exchange them?"); }, 60,
                                  "exchange talk"));
    ASSERT_TRUE(answer(velorin::LayerBuyItem::kYesNoTag, true, "exchange"));
    ASSERT_TRUE(message("You need more gems. Visit the gem shop!"));

    ASSERT_TRUE(buyInGemShop());

    // Back at the exchange, now paid for; then the gold offer answers again.
    ASSERT_TRUE(answer(velorin::LayerBuyItem::kYesNoTag, true, "exchange again"));
    // The exchange brings gold, not stamina, so the refill itself still has to be accepted.
    ASSERT_TRUE(answer(velorin::StaminaRefill::kOfferTag, true, "gold offer again"));
    ASSERT_TRUE(m_Driver.runUntil([this] { return pd->getValStamina() == pd->getValStaminaMax(); }, 300, "filled"));
    // A full stamina does not start the quest by itself; the retry is asked once more.
    ASSERT_TRUE(answer(NodeTagYesNoWindow, true, "the retry question again"));
    ASSERT_TRUE(m_Driver.waitForScreen("SceneGameBasic", 120));

    // The order shows the dependencies: gems are bought before they are exchanged, and gold is
    // there before the refill. The sums agree: 100 gems less 5 leave 95, and 500 gold plus 500
    // exchanged pay a refill of 1000, leaving 0.
    EXPECT_EQ(m_Driver.serverPaths(), (std::vector<std::string>{"/result/save", "/charge_log/charge", "/shop/gem2mile",
                                                                "/shop/life/recovery", "/log/start"}));
    EXPECT_EQ(pd->getValGold(), 0u);
    EXPECT_EQ(pd->getValCharge(), 95u);
    EXPECT_EQ(serverUser().mileage, 0);
    EXPECT_EQ(serverUser().gem, 95);
}

// Gold declined, too few gems: the gem shop, then the gem offer again, paid with the bought gems.
TEST_F(SceneGameRetireResultTest, ShortOfGemsTheGemOfferLeadsThroughTheGemShopAndBack)
{
    ASSERT_NE(startRetire(), nullptr);
    pd->setValStamina(0);
    // The gold would pay for the refill, so the road to the gems opens through the "no" below and
    // not through a lack of gold.
    setMoney(5000, 0);
    ASSERT_TRUE(tapRetry());
    ASSERT_TRUE(message("Not enough stamina. Refill it?"));
    // Both offers use the same tag: "no" here turns down gold, and the next answer goes to the gem
    // offer.
    ASSERT_TRUE(answer(velorin::StaminaRefill::kOfferTag, false, "gold offer"));
    ASSERT_TRUE(answer(velorin::StaminaRefill::kOfferTag, true, "gem offer"));
    ASSERT_TRUE(message("Not enough gems."));
    ASSERT_TRUE(buyInGemShop());
    ASSERT_TRUE(answer(velorin::StaminaRefill::kOfferTag, true, "gem offer again"));
    ASSERT_TRUE(m_Driver.runUntil([this] { return pd->getValStamina() == pd->getValStaminaMax(); }, 300, "filled"));
    ASSERT_TRUE(answer(NodeTagYesNoWindow, true, "the retry question again"));
    ASSERT_TRUE(m_Driver.waitForScreen("SceneGameBasic", 120));

    // No "/shop/gem2mile" here: the gems pay for the refill directly, which is why the gold stays
    // at 5000.
    EXPECT_EQ(m_Driver.serverPaths(),
              (std::vector<std::string>{"/result/save", "/charge_log/charge", "/shop/life/recovery", "/log/start"}));
    EXPECT_EQ(pd->getValGold(), 5000u);
    EXPECT_EQ(pd->getValCharge(), 90u); // 100 bought, 10 for the refill
    EXPECT_EQ(serverUser().gem, 90);
}

} // namespace
