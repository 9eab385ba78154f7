// Quest selection against the local game server: the list, the start question with too little
// stamina, the refill paid with gold and with gems or failing, and a failure at each request of
// the road to the quest scene.

#include "Scene/HomeMissionFixture.h"

#include "Layer/HbdLayerBuyItem.h"
#include "Layer/HbdLayerHeroDetail.h"
#include "System/GemProducts.h"
#include "System/MenuRules.h"

#include "System/HbdPlaydataQuest.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleWorldInfo.h"

#include "engine/TMXTiledMap.h"

using namespace velorin;

// The tests share one road: start the home, reach a quest's start question with goToQuestQuestion,
// then answer through the driver. The helpers here cover the part where stamina runs out.
// openGoldOffer leads to the gold offer, waitForQuestionAgain sees the refill finish, and
// refillBodies reads what the server was sent. A test that counts requests clears the server's
// record after the helper has run, so the walk there is not counted.
class SceneMissionTest : public HomeMissionFixture {
protected:
    int questCost(SceneMission* mission)
    {
        const velorinengine::SQuestInfo* info =
            velorinengine::VleIF::getInstance()->getQuestInfo(mission->getQuestNo());
        return info != nullptr ? info->stamina : 0;
    }

    // Too little stamina at the question: the message, then the gold offer.
    SceneMission* openGoldOffer()
    {
        // A step that fails ends the walk with a null mission, which the callers assert on. Gold
        // and gems are not set here, so a test that needs a low balance sets it before the call.
        startHome();
        SceneMission* mission = goToQuestQuestion();
        if (mission == nullptr)
            return nullptr;
        // The gauge is emptied once the question is already on screen, so the shortage is met by
        // the yes and not by anything on the way to the quest.
        pd->setValStamina(0);
        if (!m_Driver.tapPicture("commn_button_yes_off.png"))
            return nullptr;
        m_Driver.step(30);
        // Either sign of the message will do. This check does not end the helper; the tap on the
        // message button below does if there is no message to close.
        EXPECT_TRUE(m_Driver.showsText("comment_story_cm_msg3") || findOnScreen(NodeTagDialog) != nullptr);
        if (!tapMessageButton())
            return nullptr;
        m_Driver.step(30);
        return hasYesNoLayer(SceneMission::kBuyYesNo) ? mission : nullptr;
    }

    // Runs until the question is asked again after the gauge has filled.
    bool waitForQuestionAgain()
    {
        // Sequence and step both have to match: DetailAnswer is the step at which the tests press
        // yes, so a tap straight after this wait is taken.
        return m_Driver.waitFor<SceneMission>(SceneMission::SeqQuestDetail, SceneMission::DetailAnswer, 400);
    }

    // Goes through the requests recorded since the last clearRequests and keeps the bodies of the
    // refills in the order they came. Its size therefore tells whether a refill was sent twice or
    // not at all, and the bodies show the price that was sent.
    std::vector<std::string> refillBodies() const
    {
        std::vector<std::string> bodies;
        for (const gameserver::SeenRequest& request : m_Server->requests())
            if (request.path == "/shop/life/recovery")
                bodies.push_back(request.jsonData);
        return bodies;
    }
};

// Quest positions start at 3, and the rows fit one rule: ((clear - 3) / 7 + 1) * 7, capped at max
// - 3. Clear 9 gives 6 / 7 = 0, so 7 quests; clear 10 gives 7 / 7 = 1, so 14. With max 8 the 7 is
// cut to 5, with max 3 nothing is left, and clear 59 of 60 would give 63 but stops at 57.
TEST(MenuRulesTest, QuestListLengthOpensInBlocksOfSevenAndStopsAtTheStage)
{
    struct Row {
        int clear, max, count;
    } rows[] = {{3, 60, 7}, {9, 60, 7}, {10, 60, 14}, {3, 8, 5}, {3, 3, 0}, {58, 60, 56}, {59, 60, 57}};
    for (const Row& row : rows)
        EXPECT_EQ(questListCount(row.clear, row.max), row.count) << row.clear << " of " << row.max;
}

TEST(MenuRulesTest, MarksGaugeStepsAndPointsWorth)
{
    // These four are the last positions of their blocks of seven when counting starts at 3: 3 to
    // 9, 10 to 16, and so on, each being a multiple of 7 plus 2. Position 52 has a mark of its
    // own, and its neighbour 53 has none.
    for (int p : {9, 16, 51, 58})
        EXPECT_EQ(questMark(p), 1) << p;
    EXPECT_EQ(questMark(52), 2);
    for (int p : {3, 8, 10, 53})
        EXPECT_EQ(questMark(p), 0) << p;
    // The values fit a twentieth of the maximum with a floor of 1: 100 gives 5, 20 gives exactly
    // 1, and 12 would give 0.6 but is raised to 1.
    EXPECT_EQ(staminaStep(12), 1.0f);
    EXPECT_EQ(staminaStep(20), 1.0f);
    EXPECT_EQ(staminaStep(100), 5.0f);
    // A negative point value from the server is worth nothing, not four billion.
    EXPECT_EQ(pointsWorth(-5), 0u);
    EXPECT_EQ(pointsWorth(0), 0u);
    EXPECT_EQ(pointsWorth(40), 40u);
}

TEST(MenuRulesTest, PartyCheckFirstFailingSlotDecides)
{
    SPlaydataHero own;
    own.heroId = 1;
    SPlaydataHero rental;
    rental.heroId = 26;
    rental.position = HeroPositionRental;
    // The end and the clock are set to the same second, so the checks below stand right on the
    // border: at 1000 the rental still counts, at 1001 it has run out.
    rental.rentalEndDate = 1000;
    const time_t now = 1000;
    EXPECT_EQ(partyLackKey({&own, &own, &own}, now), "");
    EXPECT_EQ(partyLackKey({&own, &rental, &own}, now), "") << "an end equal to now still counts";
    EXPECT_EQ(partyLackKey({&own, &rental, &own}, now + 1), "comment_mission_lack_rental");
    EXPECT_EQ(partyLackKey({&own, &rental, &own}, -1), "") << "no clock: no rental has run out";
    // Two slots fail here, the empty first one and the expired rental in the second. The key for
    // the empty slot comes back because it is met first; looking for expired rentals before empty
    // slots would change the answer.
    EXPECT_EQ(partyLackKey({nullptr, &rental, &own}, now + 1), "comment_mission_lack_party");
}

TEST(MenuRulesTest, BossNeedsAnEnemyNumberOfOneOrMore)
{
    velorinengine::SQuestInfo quest;
    velorinengine::SMissionData sub{1, 1, 7, 1, false, {}};
    velorinengine::SMissionData boss{1, 1, 6, 1, true, {}};
    // The sub mission stands first and has a number of its own, 7. An answer of 6 therefore shows
    // that the main mission is picked by its flag and not by its place in the list.
    quest.missions = {sub, boss};
    EXPECT_EQ(questBossEnemy(quest), 6);
    quest.missions[1].no = 0;
    EXPECT_EQ(questBossEnemy(quest), 0);
    quest.missions[1].no = -1;
    EXPECT_EQ(questBossEnemy(quest), 0);
    // The number stays at 6 and the mission stays a main one; the first value alone goes from 1 to
    // 2. The 0 below thus comes from the type and not from a bad number.
    quest.missions[1] = {2, 1, 6, 1, true, {}};
    EXPECT_EQ(questBossEnemy(quest), 0) << "a first main mission of another type shows no boss";
}

TEST_F(SceneMissionTest, TheListOpensTheNextQuestAndLocksTheRestOfItsBlock)
{
    startHome();
    ASSERT_TRUE(tapTab(1));
    ASSERT_TRUE(m_Driver.waitFor<SceneMission>(SceneMission::SeqList, 0, 300));
    auto* mission = dynamic_cast<SceneMission*>(m_Driver.screen());
    // The content's stage 1 ends before the first block of seven does.
    const int count = questListCount(3, pd->getQuestMaxNum(1));
    EXPECT_EQ(mission->getListCount(), count);
    // Positions run from 3 to count + 2. With a count of 5 that is 3 to 7, and 3 alone may be
    // touched since it is the next quest to clear.
    for (int position = 3; position < count + 3; ++position) {
        auto* button = dynamic_cast<engine::Widget*>(mission->getQuestButton(position));
        ASSERT_NE(button, nullptr) << position;
        EXPECT_EQ(button->isTouchEnabled(), position == 3) << position;
    }
    engine::Node* view = findOnScreen(SceneMission::kListView);
    ASSERT_NE(view, nullptr);
    // The first position after the list has no button. This catches a list that is one entry too
    // long, which the loop above would not notice.
    EXPECT_EQ(findTag(view, SceneMission::kQuestButtonBase + count + 3), nullptr);
    EXPECT_NE(findOnScreen(SceneMission::kEventBanner), nullptr) << "the seeded event runs";
    // The stage map lies behind the list in four pieces.
    engine::Node* listLayer = findOnScreen(SceneMission::kListLayer);
    ASSERT_NE(listLayer, nullptr);
    int pieces = 0;
    for (engine::Node* child : listLayer->getChildren())
        pieces += dynamic_cast<engine::TMXTiledMap*>(child) != nullptr ? 1 : 0;
    EXPECT_EQ(pieces, 4);
}

TEST_F(SceneMissionTest, ARefillPaidWithGoldChargesTheSentPriceAndFillsTheGauge)
{
    SceneMission* mission = openGoldOffer();
    ASSERT_NE(mission, nullptr);
    // The balance is read after the offer is up and before the yes, so the difference below is the
    // price of the refill alone.
    const unsigned gold = pd->getValGold();
    m_Server->clearRequests();
    ASSERT_TRUE(answerYesNoLayer(SceneMission::kBuyYesNo, true));
    ASSERT_TRUE(waitForQuestionAgain());
    EXPECT_EQ(pd->getValStamina(), pd->getValStaminaMax());
    EXPECT_EQ(pd->getValGold(), gold - 1000);
    // One body means one charge. The amounts travel as quoted strings, and the currency that is
    // not used is sent as "0" instead of being left out, so both fields are checked.
    ASSERT_EQ(refillBodies().size(), 1u);
    EXPECT_NE(refillBodies()[0].find("\"mileage\":\"1000\""), std::string::npos) << refillBodies()[0];
    EXPECT_NE(refillBodies()[0].find("\"gem\":\"0\""), std::string::npos) << refillBodies()[0];
    // Now the yes goes on to the helpers.
    ASSERT_TRUE(m_Driver.tapPicture("commn_button_yes_off.png"));
    EXPECT_TRUE(m_Driver.waitFor<SceneMission>(SceneMission::SeqFriendList, 2, 300));
}

TEST_F(SceneMissionTest, DecliningGoldOffersGemsAndARefillPaidWithGemsChargesThem)
{
    SceneMission* mission = openGoldOffer();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(answerYesNoLayer(SceneMission::kBuyYesNo, false));
    // The gem offer carries the same tag as the gold offer that was just declined. The tag alone
    // does not say which currency is offered; the charge and the body checked at the end do.
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(SceneMission::kBuyYesNo); }, 120, "the gem offer"));
    const unsigned gems = pd->getValCharge();
    const unsigned gold = pd->getValGold();
    m_Server->clearRequests();
    ASSERT_TRUE(answerYesNoLayer(SceneMission::kBuyYesNo, true));
    ASSERT_TRUE(waitForQuestionAgain());
    EXPECT_EQ(pd->getValStamina(), pd->getValStaminaMax());
    const velorinengine::SSettingInfo* settings = velorinengine::VleIF::getInstance()->getSettingInfo();
    ASSERT_NE(settings, nullptr);
    // The expected price follows the settings, with 100 standing in when they hold zero or less.
    // The same number is then looked for in the balance and, as a quoted string, in the request.
    const int price = settings->chargeRecoverStamina > 0 ? settings->chargeRecoverStamina : 100;
    EXPECT_EQ(pd->getValCharge(), gems - static_cast<unsigned>(price));
    EXPECT_EQ(pd->getValGold(), gold);
    ASSERT_EQ(refillBodies().size(), 1u);
    EXPECT_NE(refillBodies()[0].find("\"mileage\":\"0\""), std::string::npos) << refillBodies()[0];
    EXPECT_NE(refillBodies()[0].find("\"gem\":\"" + std::to_string(price) + "\""), std::string::npos)
        << refillBodies()[0];
}

TEST_F(SceneMissionTest, AFailedRefillChargesNothingAndShowsTheError)
{
    SceneMission* mission = openGoldOffer();
    ASSERT_NE(mission, nullptr);
    const unsigned gold = pd->getValGold();
    // The failure is set up just before the yes that sends the refill. It applies to one request
    // on this path, so the requests of the walk here are answered as usual.
    failOnce("/shop/life/recovery");
    ASSERT_TRUE(answerYesNoLayer(SceneMission::kBuyYesNo, true));
    ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 400, "the error"));
    EXPECT_EQ(pd->getValGold(), gold);
    EXPECT_EQ(pd->getValStamina(), 0);
    // Step -1 is where the scene stands while the error is shown. The gold is still whole and the
    // gauge still at the 0 that openGoldOffer set, so nothing was booked ahead of the server's
    // answer.
    EXPECT_EQ(m_Driver.seqStep(), -1);
}

TEST_F(SceneMissionTest, TooLittleGoldForTheRefillChargesNothing)
{
    // One gold less than the price of 1000, the highest balance that must still be refused.
    pd->setValGold(999);
    SceneMission* mission = openGoldOffer();
    ASSERT_NE(mission, nullptr);
    m_Server->clearRequests();
    ASSERT_TRUE(answerYesNoLayer(SceneMission::kBuyYesNo, true));
    m_Driver.step(30);
    EXPECT_NE(findOnScreen(NodeTagDialog), nullptr) << "the message of too little gold";
    EXPECT_EQ(pd->getValGold(), 999u);
    EXPECT_EQ(pd->getValStamina(), 0);
    // The shortage is found before anything is sent: the server saw no refill, so there is no
    // charge that would have to be taken back.
    EXPECT_TRUE(refillBodies().empty());
}

// A failure at each request from the list to the quest scene: the error, no scene change, the
// player state untouched (no quest record, the stamina kept).
TEST_F(SceneMissionTest, EachRequestOfTheRoadFailingOnceShowsTheErrorAndChangesNothing)
{
    // The paths stand in the order the road sends them: the event list on entering, the helpers
    // after the yes, then the deck and the start log after the start button. Taking each as a
    // std::string makes the comparisons below compare text and not pointers.
    for (const std::string path : {"/event/list", "/friend/attendant", "/bar/deck/choice", "/log/start"}) {
        SCOPED_TRACE(path);
        // Each round starts from the home with no failure left over from the round before.
        m_Server->clearScripts();
        startHome();
        const int stamina = pd->getValStamina();
        // Set before the tab is tapped, because the event list is asked for as soon as the quest
        // screen opens. The later paths simply wait for their turn.
        failOnce(path);
        ASSERT_TRUE(tapTab(1));
        ASSERT_TRUE(m_Driver.waitForScreen("SceneMission", 300));
        // With the event list failing there is no quest list to tap, so that round goes straight
        // to the error check. The others walk on up to the yes that asks for helpers.
        if (path != "/event/list") {
            ASSERT_TRUE(m_Driver.waitFor<SceneMission>(SceneMission::SeqList, 0, 300));
            ASSERT_TRUE(m_QuestWalk.tapQuest(3));
            ASSERT_TRUE(m_QuestWalk.readStory());
            ASSERT_TRUE(m_Driver.waitFor<SceneMission>(SceneMission::SeqQuestDetail, SceneMission::DetailAnswer, 300));
            ASSERT_TRUE(m_Driver.tapPicture("commn_button_yes_off.png"));
        }
        // These two requests lie behind the choice of a helper and the start button, so their
        // rounds have to go further.
        if (path == "/bar/deck/choice" || path == "/log/start") {
            ASSERT_TRUE(m_Driver.waitFor<SceneMission>(SceneMission::SeqFriendList, 2, 300));
            ASSERT_TRUE(tapButton("mission_button_choose_off.png"));
            ASSERT_TRUE(m_Driver.waitFor<SceneMission>(SceneMission::SeqQuestConf, 1, 300));
            ASSERT_TRUE(m_QuestWalk.tapStart());
        }
        ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 400, "the error"));
        // Ten more frames give a scene change that was wrongly begun time to show itself before
        // the state is checked.
        m_Driver.step(10);
        EXPECT_EQ(m_Driver.screenName(), "SceneMission");
        EXPECT_EQ(m_Driver.seqStep(), -1);
        EXPECT_EQ(pd->getDataQuest(), nullptr);
        EXPECT_EQ(pd->getValStamina(), stamina);
    }
}

TEST_F(SceneMissionTest, TooLittleGoldIsCoveredByAnExchangeMadeOnlyOnceTheServerTookIt)
{
    pd->setValGold(300);
    SceneMission* mission = openGoldOffer();
    ASSERT_NE(mission, nullptr);
    const unsigned gems = pd->getValCharge();
    int exchangeGems = 0;
    int exchangeGold = 0;
    // 300 gold are held and 1000 are needed, so 700 are missing. The game's own conversion
    // supplies the gems to pay and the gold received, and the checks below use these instead of
    // fixed amounts.
    ASSERT_TRUE(CmUtil::getExchangeChargeToGold(700, exchangeGems, exchangeGold));
    m_Server->clearRequests();
    ASSERT_TRUE(answerYesNoLayer(SceneMission::kBuyYesNo, true));
    ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(NodeTagDialog) != nullptr; }, 60, "too little gold"));
    m_Driver.step(20);
    ASSERT_TRUE(tapMessageButton());
    ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(SceneMission::kExchangePopup) != nullptr; }, 60,
                                  "the exchange"));
    m_Driver.step(30);
    ASSERT_TRUE(answerYesNoLayer(LayerBuyItem::kYesNoTag, true));
    // The exchange, then the gold offer again with the gold now held.
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(SceneMission::kBuyYesNo); }, 200, "the gold offer"));
    // At this point the exchange alone has reached the server. The refill has to wait for its own
    // yes, which comes next.
    EXPECT_EQ(m_Server->paths(), std::vector<std::string>{"/shop/gem2mile"});
    EXPECT_EQ(pd->getValGold(), 300u + static_cast<unsigned>(exchangeGold));
    EXPECT_EQ(pd->getValCharge(), gems - static_cast<unsigned>(exchangeGems));
    m_Driver.step(10);
    ASSERT_TRUE(answerYesNoLayer(SceneMission::kBuyYesNo, true));
    ASSERT_TRUE(waitForQuestionAgain());
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/shop/gem2mile", "/shop/life/recovery"}));
    // Both steps are booked in full: the 300 held, plus the gold of the exchange, less the 1000 of
    // the refill.
    EXPECT_EQ(pd->getValGold(), 300u + static_cast<unsigned>(exchangeGold) - 1000u);
    EXPECT_EQ(pd->getValStamina(), pd->getValStaminaMax());
}

TEST_F(SceneMissionTest, AFailedExchangeChangesNeitherGoldNorGems)
{
    pd->setValGold(300);
    SceneMission* mission = openGoldOffer();
    ASSERT_NE(mission, nullptr);
    const unsigned gems = pd->getValCharge();
    // The exchange fails and not the refill, so the balances below must equal those from before
    // the first yes.
    failOnce("/shop/gem2mile");
    ASSERT_TRUE(answerYesNoLayer(SceneMission::kBuyYesNo, true));
    ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(NodeTagDialog) != nullptr; }, 60, "too little gold"));
    m_Driver.step(20);
    ASSERT_TRUE(tapMessageButton());
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(LayerBuyItem::kYesNoTag); }, 90, "the exchange"));
    ASSERT_TRUE(answerYesNoLayer(LayerBuyItem::kYesNoTag, true));
    ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 300, "the error"));
    EXPECT_EQ(pd->getValGold(), 300u);
    EXPECT_EQ(pd->getValCharge(), gems);
    EXPECT_EQ(m_Driver.seqStep(), -1);
}

TEST_F(SceneMissionTest, TooFewGemsOpenTheGemShopWhosePurchaseIsLoggedForQuestSelection)
{
    // The products must be in the store before the gem shop opens, or there is no bag to buy.
    gemtest::addProducts(m_Activity->store());
    // The gems can be followed to the end: 5 are too few for the refill, the first bag brings them
    // to 105, and the refill then leaves 95, a price of 10.
    pd->setValCharge(5);
    SceneMission* mission = openGoldOffer();
    ASSERT_NE(mission, nullptr);
    ASSERT_TRUE(answerYesNoLayer(SceneMission::kBuyYesNo, false));
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(SceneMission::kBuyYesNo); }, 120, "the gem offer"));
    m_Driver.step(10);
    ASSERT_TRUE(answerYesNoLayer(SceneMission::kBuyYesNo, true));
    ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(NodeTagDialog) != nullptr; }, 60, "too few gems"));
    m_Driver.step(20);
    ASSERT_TRUE(tapMessageButton());
    ASSERT_TRUE(buyFirstGemBag());
    ASSERT_TRUE(m_Driver.runUntil(
        [this] { return !m_Server->paths().empty() && !showsNetworkError() && pd->getPendingChargeLogs().empty(); },
        300, "the charge log"));
    EXPECT_EQ(m_Server->paths(), std::vector<std::string>{"/charge_log/charge"});
    ASSERT_FALSE(m_Server->requests().empty());
    EXPECT_NE(m_Server->requests().back().jsonData.find("\"kind\":\"7\""), std::string::npos)
        << m_Server->requests().back().jsonData;
    EXPECT_EQ(pd->getValCharge(), 105u);
    // Leaving the shop offers the gem refill again, which the purchase now pays for.
    m_Driver.step(30);
    // The shop's dialog is closed first and its back button pressed after that; the gem offer
    // returns once the shop has been left.
    ASSERT_TRUE(m_Driver.tap({SceneBase::kOverlayLayerTag, SceneMission::kGemShop, LayerCharge::kDialogTag,
                              dialogtag::kWindow, LayerCharge::kDialogButtonTag, LayerCharge::kDialogButtonTag}));
    m_Driver.step(60);
    ASSERT_TRUE(m_Driver.tap({SceneBase::kOverlayLayerTag, SceneMission::kGemShop, LayerCharge::kWindowTag,
                              LayerCharge::kBackButtonTag, LayerCharge::kBackButtonTag}));
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(SceneMission::kBuyYesNo); }, 120, "the gem offer"));
    m_Driver.step(10);
    ASSERT_TRUE(answerYesNoLayer(SceneMission::kBuyYesNo, true));
    ASSERT_TRUE(waitForQuestionAgain());
    EXPECT_EQ(pd->getValCharge(), 95u);
    EXPECT_EQ(pd->getValStamina(), pd->getValStaminaMax());
}

TEST_F(SceneMissionTest, AHelpersDetailOpensOverTheListAndBackChoosesAgain)
{
    startHome();
    ASSERT_NE(goToQuestQuestion(), nullptr);
    ASSERT_TRUE(m_Driver.tapPicture("commn_button_yes_off.png"));
    ASSERT_TRUE(m_Driver.waitFor<SceneMission>(SceneMission::SeqFriendList, 2, 300));
    ASSERT_TRUE(tapButton("commn_button_detailinfo_off.png"));
    // Within the same sequence, step 2 is the list of helpers waiting for a choice and step 5 is
    // the detail over it. Back has to return to step 2, or no helper could be chosen afterwards.
    ASSERT_TRUE(m_Driver.waitFor<SceneMission>(SceneMission::SeqFriendList, 5, 60));
    auto* detail = dynamic_cast<LayerHeroDetail*>(findOnScreen(SceneMission::kHeroDetail));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getKind(), HeroDetailKindFriend);
    m_Driver.step(30);
    ASSERT_TRUE(m_Driver.tap({SceneBase::kScreenLayerTag, SceneMission::kHeroDetail, LayerHeroDetail::kWindowTag,
                              LayerHeroDetail::kBackTag, LayerHeroDetail::kBackTag}));
    EXPECT_TRUE(m_Driver.waitFor<SceneMission>(SceneMission::SeqFriendList, 2, 120));
    EXPECT_EQ(findOnScreen(SceneMission::kHeroDetail), nullptr);
}

TEST_F(SceneMissionTest, AQuestsStoryComesBeforeItsDetailAndLeavesWithTheQuestion)
{
    startHome();
    ASSERT_TRUE(tapTab(1));
    ASSERT_TRUE(m_Driver.waitFor<SceneMission>(SceneMission::SeqList, 0, 300));
    ASSERT_TRUE(m_QuestWalk.tapQuest(3));
    ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(SceneMission::kStory) != nullptr; }, 60, "the story"));
    // The window must be missing while the story is up. Checking for it only after readStory would
    // also pass if both were opened together.
    EXPECT_EQ(findOnScreen(SceneMission::kDetailWindow), nullptr) << "the detail waits for the last page";
    ASSERT_TRUE(m_QuestWalk.readStory());
    EXPECT_NE(findOnScreen(SceneMission::kDetailWindow), nullptr);
    ASSERT_TRUE(m_Driver.waitFor<SceneMission>(SceneMission::SeqQuestDetail, SceneMission::DetailAnswer, 300));
    EXPECT_EQ(findOnScreen(SceneMission::kStory), nullptr);
}

// A quest whose master data is incomplete is refused at its start question: nothing is sent and
// no stamina taken, and the list comes back.
TEST_F(SceneMissionTest, AnUnplayableQuestIsRefusedBeforeAnythingIsSentOrTaken)
{
    startHome();
    SceneMission* mission = goToQuestQuestion();
    ASSERT_NE(mission, nullptr);
    // getQuestInfo hands out the master data as const. The cast lets the test empty the phases in
    // the very entry that it looked up by the scene's own quest number.
    auto* quest = const_cast<velorinengine::SQuestInfo*>(
        velorinengine::VleIF::getInstance()->getQuestInfo(mission->getQuestNo()));
    ASSERT_NE(quest, nullptr);
    quest->phases.clear();
    const int stamina = pd->getValStamina();
    m_Server->clearRequests();
    ASSERT_TRUE(m_Driver.tapPicture("commn_button_yes_off.png"));
    ASSERT_TRUE(m_Driver.waitFor<SceneMission>(SceneMission::SeqList, 0, 300));
    // A request sent late would still turn up within these frames. The same scene object must also
    // be on screen, so the list came back without the scene being built again.
    m_Driver.step(60);
    EXPECT_EQ(m_Driver.screen(), mission);
    EXPECT_TRUE(m_Server->paths().empty());
    EXPECT_EQ(pd->getValStamina(), stamina);
}
