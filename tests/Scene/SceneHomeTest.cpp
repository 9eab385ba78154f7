// The home screen against the local game server: the start requests, notices, gifts received one
// by one and all at once, an expired rental hero released or kept, the footer tabs to the screens
// not built yet and back, and a failure at each request.

#include "Scene/HomeMissionFixture.h"

#include "Layer/HbdLayerFriend.h"
#include "Layer/HbdLayerHeroDetail.h"
#include "System/MenuRules.h"
#include "System/GemProducts.h"
#include "System/Network/HbdNetCom.h"
#include "System/Network/HbdNetTime.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleWorldInfo.h"

#include "engine/TableView.h"
#include "engine/TableViewCell.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <ctime>

using namespace velorin;

namespace {

// An item that is not in the list counts as 0, so a first gift of it can be compared like any
// other.
int consumCount(Playdata* pd, int id)
{
    for (const auto& [no, count] : pd->getItemConsum())
        if (no == id)
            return count;
    return 0;
}

} // namespace

// Tests of the home screen start it with `startHome` when they want the idle home. They call
// `createScene` themselves when a window or an error is expected to interrupt the visit first.
class SceneHomeTest : public HomeMissionFixture {
protected:
    // Needs a home that is already up. True means the gift list is open at step 3, the state from
    // which the receive buttons are tapped.
    bool openGifts()
    {
        engine::Node* menu = findOnScreen(SceneHome::kGiftButton);
        // The button lies inside a node with the same tag, so the tag is looked up a second time
        // within it.
        return menu != nullptr && m_Driver.tapNode(menu->getChildByTag(SceneHome::kGiftButton), "gift button") &&
               m_Driver.waitFor<SceneHome>(SceneHome::SeqGift, 3, 300);
    }
};

// Checks the rules as plain functions, without a screen or a server.
TEST(MenuRulesTest, GiftsFitTheBoxAndTheFriendMaximumUsesTheLastRowPastTheTable)
{
    // 7 held and 3 more make exactly 10, which still fits; 8 and 3 make 11, which does not.
    EXPECT_TRUE(materialsFit(10, 7, 3)) << "exactly filling the box";
    EXPECT_FALSE(materialsFit(10, 8, 3));
    std::vector<SNetGiftData> gifts(3);
    gifts[0].kind = GiftKindMaterial;
    gifts[0].materialCount = 2;
    gifts[1].kind = GiftKindGold;
    gifts[1].materialCount = 9; // not a material gift
    gifts[2].kind = GiftKindMaterial;
    gifts[2].materialCount = 4;
    // 2 and 4 add up to 6; the 9 on the gold gift is left out because of its kind.
    EXPECT_EQ(giftMaterialCount(gifts, {}), 6);
    // The second argument holds positions in the list: 1 is the gold gift and 2 the material gift
    // of 4, so the result is 4.
    EXPECT_EQ(giftMaterialCount(gifts, {1, 2}), 4);
    velorinengine::SSettingInfo settings;
    // Settings without rows give the fallback of 20, and so do null settings at the end.
    EXPECT_EQ(friendMaximum(&settings, 5), 20);
    // The last number of each row is the maximum. Level 1 reads the row at index 1 and gets 11;
    // level 99 lies past the table and gets 12 from the last row.
    settings.users = {{0, 12, 10}, {0, 13, 11}, {0, 14, 12}};
    EXPECT_EQ(friendMaximum(&settings, 1), 11) << "the row at the level, not level - 1";
    EXPECT_EQ(friendMaximum(&settings, 99), 12);
    EXPECT_EQ(friendMaximum(nullptr, 1), 20);
}

// The order of the requests is compared as well, not just their presence.
TEST_F(SceneHomeTest, AVisitChecksThenSendsItsStartRequestsAndShowsTheSideMenuOnce)
{
    ASSERT_NE(startHome(), nullptr);
    EXPECT_EQ(m_Driver.serverPaths(),
              (std::vector<std::string>{"/user/punitive/get", "/notice/list", "/present/list", "/rental/new"}));
    for (int tag : {SceneHome::kNoticeButton, SceneHome::kRentalButton, SceneHome::kGiftButton, SceneHome::kAdButton})
        EXPECT_NE(findOnScreen(tag), nullptr) << tag;
}

TEST_F(SceneHomeTest, UnreadNoticesOpenTheListOnceAndAReadNoticeCountsAsRead)
{
    // Fetched by the test first, to know the ids and texts the screen will show.
    ASSERT_TRUE(net->getNoticeList());
    ASSERT_TRUE(pump());
    const std::vector<SNetDataGameNotice> notices = net->getGameNotice();
    ASSERT_FALSE(notices.empty());
    pd->setReadGameNotice(false);
    // Needed because the fetch above used "/notice/list" too and would be counted as the screen's
    // own request.
    m_Server->clearRequests();
    ASSERT_TRUE(m_Driver.start([&] { return SceneHome::createScene(CmMenuMenu, false); }));
    ASSERT_TRUE(m_Driver.waitFor<SceneHome>(SceneHome::SeqNotif, 3, 300));
    // The flag is set as soon as the list has opened, before any notice is read; this is what
    // keeps the list from opening by itself again.
    EXPECT_TRUE(pd->getReadGameNotice());
    // The gift and rental requests of a normal visit are not sent while the notice list is open.
    EXPECT_EQ(m_Driver.serverPaths(), (std::vector<std::string>{"/notice/list"}));
    ASSERT_NE(findOnScreen(SceneHome::kNoticeWindow), nullptr);
    ASSERT_TRUE(m_Driver.tapNode(findOnScreen(SceneHome::kNoticeCellButton), "read button"));
    m_Driver.step(2);
    EXPECT_NE(findOnScreen(SceneHome::kNoticeTextWindow), nullptr);
    // The list as a whole and the single notice are tracked apart: opening the list sets the flag
    // above, while reading a text marks that notice's id.
    EXPECT_TRUE(pd->isReadNotice(notices.front().noticeId));
    EXPECT_TRUE(m_Driver.showsText(notices.front().body));
}

// Runs the same receipt twice, first refused and then accepted, and compares the held items each
// time.
TEST_F(SceneHomeTest, AGiftIsCreditedOnlyOnceItsReceiptSucceeded)
{
    ASSERT_NE(startHome(), nullptr);
    ASSERT_TRUE(openGifts());
    const std::vector<SNetGiftData> gifts = net->getGiftData();
    ASSERT_FALSE(gifts.empty());
    // The counts below are taken from the consumables, so the first gift has to be one.
    ASSERT_EQ(gifts.front().kind, GiftKindConsum);
    const int before = consumCount(pd, gifts.front().consumId);

    // A failed receipt credits nothing.
    failOnce("/present/receive");
    ASSERT_TRUE(tapButton("home_button_present_01_off.png"));
    ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 300, "the error"));
    EXPECT_EQ(consumCount(pd, gifts.front().consumId), before);

    // Once more on a fresh screen: the receipt, then the credit, the dialog and a fresh list.
    SceneHome* home = startHome();
    // A fresh screen, so the receipt is not tried again from behind the error window.
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(openGifts());
    m_Server->clearRequests();
    // A copy of all held items, as the gift that was received is known only after the tap.
    const std::map<int32_t, int32_t> heldBefore = pd->getItemConsum();
    ASSERT_TRUE(tapButton("home_button_present_01_off.png"));
    ASSERT_TRUE(m_Driver.waitFor<SceneHome>(SceneHome::SeqGift, -1, 300));
    ASSERT_EQ(home->getReceivedGifts().size(), 1u);
    // The key in the received gifts is a position in the gift list, so it is looked up in the copy
    // taken before the list is fetched again.
    const SNetGiftData& received = gifts[static_cast<size_t>(home->getReceivedGifts().begin()->first)];
    ASSERT_EQ(received.kind, GiftKindConsum);
    const auto old = heldBefore.find(received.consumId);
    // An item not held before starts from 0. With 2 held and a gift of 3, for example, 5 are
    // expected.
    EXPECT_EQ(consumCount(pd, received.consumId), (old != heldBefore.end() ? old->second : 0) + received.consumCount);
    ASSERT_TRUE(tapMessageButton());
    ASSERT_TRUE(m_Driver.waitFor<SceneHome>(SceneHome::SeqGift, 3, 300));
    // The receipt goes out once the detail requests of the new gifts are answered, then the
    // list is fetched again and no longer holds the gift.
    const std::vector<std::string> paths = m_Driver.serverPaths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/present/receive"), 1);
    ASSERT_FALSE(paths.empty());
    EXPECT_EQ(paths.back(), "/present/list");
    EXPECT_EQ(net->getGiftData().size(), gifts.size() - 1);
}

// Compares sums over all items, since several gifts may carry the same one.
TEST_F(SceneHomeTest, ReceiveAllIsOneRequestCreditsEveryGiftAndDisablesItsButton)
{
    ASSERT_NE(startHome(), nullptr);
    ASSERT_TRUE(openGifts());
    const std::vector<SNetGiftData> gifts = net->getGiftData();
    // With a single gift, one request for all would look the same as one request per gift.
    ASSERT_GE(gifts.size(), 2u);
    const unsigned gold = pd->getValGold();
    int consumables = 0;
    for (const SNetGiftData& gift : gifts)
        consumables += gift.kind == GiftKindConsum ? gift.consumCount : 0;
    int heldBefore = 0;
    for (const auto& [no, count] : pd->getItemConsum())
        heldBefore += count;
    m_Server->clearRequests();
    ASSERT_TRUE(tapButton("home_button_present_00_off.png"));
    ASSERT_TRUE(m_Driver.waitFor<SceneHome>(SceneHome::SeqGift, -1, 300));
    int heldAfter = 0;
    for (const auto& [no, count] : pd->getItemConsum())
        heldAfter += count;
    EXPECT_EQ(heldAfter, heldBefore + consumables);
    // A lower bound: the gold gifts are not added up here. The test with the unknown kind compares
    // gold and gems exactly.
    EXPECT_GE(pd->getValGold(), gold);
    // The receipt waits for the detail requests of the new gifts, then goes out once for all.
    const std::vector<std::string> paths = m_Server->paths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/present/receive"), 1);
    ASSERT_FALSE(paths.empty());
    // While the message is open the receipt is still the last request; the list is not fetched
    // again until the message has been closed.
    EXPECT_EQ(paths.back(), "/present/receive");
    ASSERT_TRUE(tapMessageButton());
    ASSERT_TRUE(m_Driver.waitFor<SceneHome>(SceneHome::SeqGift, 3, 300));
    auto* all = dynamic_cast<engine::Widget*>(findOnScreen(SceneHome::kGiftAllButton));
    ASSERT_NE(all, nullptr);
    EXPECT_FALSE(all->isEnabled()) << "nothing left to receive";
    EXPECT_TRUE(net->getGiftData().empty());
}

// Every row's receive button in the list's view takes a finger's tap, from the last row shown up.
TEST_F(SceneHomeTest, EveryGiftRowsReceiveButtonTakesATap)
{
    ASSERT_NE(startHome(), nullptr);
    ASSERT_TRUE(openGifts());
    const size_t total = net->getGiftData().size();
    ASSERT_GE(total, 3u);
    // The button is looked up anew at each call, because the list is fetched again after every
    // receipt. A missing table, cell or block gives null instead of a crash.
    auto button = [this](ssize_t row) -> engine::Node* {
        auto* table = dynamic_cast<engine::TableView*>(findOnScreen(SceneHome::kGiftTable));
        engine::TableViewCell* cell = table != nullptr ? table->cellAtIndex(row) : nullptr;
        engine::Node* block = cell != nullptr ? cell->getChildByTag(SceneHome::kGiftBlock) : nullptr;
        return block != nullptr ? block->getChildByTag(SceneHome::kGiftReceiveButton) : nullptr;
    };
    ssize_t shown = 0;
    // Counts from the top down to the first row whose button cannot be reached, so rows outside
    // the view are left alone.
    while (shown < static_cast<ssize_t>(total) && driver::ScreenDriver::reachable(button(shown)))
        ++shown;
    ASSERT_GE(shown, 3) << "rows shown at once";
    // From the bottom up, because a received gift leaves the list and the ones after it move up.
    // With three rows shown the taps go to 2, 1 and 0, and the rows still to come keep their
    // index.
    for (ssize_t row = shown - 1; row >= 0; --row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(m_Driver.tapNode(button(row), "receive button"));
        // The receipt's message has to be closed before the list can take the next tap.
        ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(NodeTagDialog) != nullptr; }, 300, "the receipt"));
        ASSERT_TRUE(tapMessageButton());
        ASSERT_TRUE(m_Driver.waitFor<SceneHome>(SceneHome::SeqGift, 3, 300));
    }
    EXPECT_EQ(net->getGiftData().size(), total - static_cast<size_t>(shown));
}

// A gift of a kind this client does not know (no gold, gems or items) among known ones.
class SceneHomeUnknownGiftTest : public SceneHomeTest {
protected:
    // The present has an id and a title but no content, which the client reads as `GiftKindNone`.
    // It is put in front so that the test finds it as the first gift.
    void prepareUser(gameserver::User& user) override
    {
        gameserver::Present odd;
        odd.id = "P-odd";
        odd.title = "odd";
        user.presents.insert(user.presents.begin(), odd);
    }
};

// An unknown kind must neither hold up the receipt of the others nor change gold or gems.
TEST_F(SceneHomeUnknownGiftTest, ReceiveAllSendsTheUnknownKindTooAndCreditsOnlyTheKnown)
{
    ASSERT_NE(startHome(), nullptr);
    ASSERT_TRUE(openGifts());
    const std::vector<SNetGiftData> gifts = net->getGiftData();
    ASSERT_GE(gifts.size(), 2u);
    // Makes sure the odd gift really arrived as the unknown kind; without this the rest would
    // prove nothing about it.
    ASSERT_EQ(gifts.front().kind, GiftKindNone);
    const unsigned gold = pd->getValGold();
    const unsigned gems = pd->getValCharge();
    ASSERT_TRUE(tapButton("home_button_present_00_off.png"));
    ASSERT_TRUE(m_Driver.waitFor<SceneHome>(SceneHome::SeqGift, -1, 300));
    unsigned giftGold = 0;
    unsigned giftGems = 0;
    // Adds up just the known kinds, so any credit for the odd gift would break the equality below.
    for (const SNetGiftData& gift : gifts) {
        giftGold += gift.kind == GiftKindGold ? static_cast<unsigned>(gift.mileage) : 0;
        giftGems += gift.kind == GiftKindGem ? static_cast<unsigned>(gift.gem) : 0;
    }
    EXPECT_EQ(pd->getValGold(), gold + giftGold);
    EXPECT_EQ(pd->getValCharge(), gems + giftGems);
    ASSERT_TRUE(tapMessageButton());
    ASSERT_TRUE(m_Driver.waitFor<SceneHome>(SceneHome::SeqGift, 3, 300));
    EXPECT_TRUE(net->getGiftData().empty()) << "the unknown gift left the server's list too";
}

// Gives the player a rental hero whose time is over, so that the home asks whether to keep or
// release it before it becomes idle.
class SceneHomeRentalEndTest : public SceneHomeTest {
protected:
    // The tests look the hero up by its id "H9".
    void prepareUser(gameserver::User& user) override { user.heroes.push_back({"H9", 3, 81, 2, 0, 0, 0, 0, 20, 0}); }

    void SetUp() override
    {
        // The base goes first: the hero can be changed only once the player data has been set up.
        SceneHomeTest::SetUp();
        // The server clock runs; the rental ran out a minute ago.
        NetTime::setManualTicking(true);
        // The clock starts at a fixed value, so the end date below lies in the past whatever the
        // device's time is.
        NetTime::getInstance()->startTime(kNow);
        SPlaydataHero* hero = pd->getDataHero(std::string("H9"));
        ASSERT_NE(hero, nullptr);
        // 1800000000 less 60 gives 1799999940, one minute before the server time set above.
        hero->rentalEndDate = kNow - 60;
    }

    // Still fits the signed 32-bit type, whose largest value is 2147483647.
    static constexpr int32_t kNow = 1800000000;
};

// Two questions lead to the release: "no" to keeping the hero, then "yes" to letting it go.
TEST_F(SceneHomeRentalEndTest, AnExpiredRentalHeroReleasedIsSoldForNothingAndLeaves)
{
    ASSERT_TRUE(m_Driver.start([&] { return SceneHome::createScene(CmMenuMenu, false); }));
    ASSERT_TRUE(m_Driver.waitFor<SceneHome>(SceneHome::SeqRentalEnd, -1, 300));
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(2800001); }, 300, "the keep question"));
    // Cleared once the question is up, so the requests of the visit do not mix with the sale.
    m_Server->clearRequests();
    ASSERT_TRUE(answerYesNoLayer(2800001, false));
    // The step is checked along with the layer, so the answer is not given while the sequence is
    // still on its way to the wait.
    ASSERT_TRUE(m_Driver.runUntil([this] { return m_Driver.seqStep() == -1 && hasYesNoLayer(SceneHome::kYesNo); }, 300,
                                  "the release question"));
    ASSERT_TRUE(answerYesNoLayer(SceneHome::kYesNo, true));
    ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(NodeTagDialog) != nullptr; }, 300, "the release message"));
    // The hero is already gone while the message is shown, not only after it is closed.
    EXPECT_EQ(pd->getDataHero(std::string("H9")), nullptr);
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/bar/member/sale"}));
    ASSERT_TRUE(tapMessageButton());
    EXPECT_TRUE(m_Driver.waitFor<SceneHome>(SceneHome::SeqInit, -1, 600));
}

// The counterpart of the release: "yes" to both questions turns the rental into a lasting member.
TEST_F(SceneHomeRentalEndTest, AnExpiredRentalHeroKeptCostsItsGemsAndStays)
{
    ASSERT_TRUE(m_Driver.start([&] { return SceneHome::createScene(CmMenuMenu, false); }));
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(2800001); }, 300, "the keep question"));
    const unsigned gems = pd->getValCharge();
    m_Server->clearRequests();
    ASSERT_TRUE(answerYesNoLayer(2800001, true));
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(SceneHome::kYesNo); }, 300, "the purchase question"));
    ASSERT_TRUE(answerYesNoLayer(SceneHome::kYesNo, true));
    ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(NodeTagDialog) != nullptr; }, 300, "the joined message"));
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/rental/contract"}));
    ASSERT_NE(pd->getDataHero(std::string("H9")), nullptr);
    // The position changes from rental to agreed, and the hero stays under the same id.
    EXPECT_EQ(pd->getDataHero(std::string("H9"))->position, HeroPositionAgree);
    // Keeping this hero costs 20 gems.
    EXPECT_EQ(pd->getValCharge(), gems - 20);
}

TEST_F(SceneHomeTest, FooterTabsReachTheirScreensAndHomeComesBack)
{
    // Tab 0 is the home itself and therefore not in the table; each round taps it to come back.
    const struct {
        int tab;
        const char* screen;
    } tabs[] = {{2, "SceneEdit"}, {3, "SceneBlacksmith"}, {4, "SceneShop"}, {5, "SceneOther"}, {1, "SceneMission"}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.screen);
        // Each round starts the home anew, so a tab does not depend on the one before it.
        ASSERT_NE(startHome(), nullptr);
        ASSERT_TRUE(tapTab(t.tab));
        ASSERT_TRUE(m_Driver.waitForScreen(t.screen, 300));
        m_Driver.step(5);
        ASSERT_TRUE(tapTab(0));
        ASSERT_TRUE(m_Driver.waitForScreen("SceneHome", 300));
    }
}

// A failure at each request of a visit: the error, the screen stays, nothing more is sent.
TEST_F(SceneHomeTest, EachStartRequestFailingOnceShowsTheError)
{
    // The paths stand in the order in which a visit sends them, so each round gets one request
    // further than the last.
    for (const std::string path : {"/user/punitive/get", "/notice/list", "/present/list", "/rental/new"}) {
        SCOPED_TRACE(path);
        // Takes away scripted answers left from the round before, so that one request fails per
        // round.
        m_Server->clearScripts();
        m_Server->clearRequests();
        failOnce(path);
        ASSERT_TRUE(m_Driver.start([&] { return SceneHome::createScene(CmMenuMenu, false); }));
        ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 300, "the error"));
        // Steps on after the error, so that a request sent in spite of it would show up as the
        // last path.
        m_Driver.step(10);
        EXPECT_EQ(m_Driver.screenName(), "SceneHome");
        EXPECT_EQ(m_Driver.seqStep(), -1);
        // The failed request is the last one, so the requests after it in the order above were
        // held back.
        EXPECT_EQ(m_Server->paths().back(), path);
    }
}

namespace {

// The action button of the hero detail popup under the root: the second (1400006) or the first.
engine::Node* heroDetailAction(engine::Node* root, bool second)
{
    // Searches the whole tree below the root. Null means the popup is not up, which the tests use
    // as their waiting condition.
    engine::Node* detail = HomeMissionFixture::findTag(root, LayerHeroDetail::kWindowTag);
    if (detail == nullptr)
        return nullptr;
    engine::Node* menu = detail->getChildByTag(LayerHeroDetail::kActionTag);
    // The node with the action tag is either a plain container holding the buttons or a button
    // itself. One that is not a widget is taken as the container and searched further.
    if (menu != nullptr && dynamic_cast<engine::Widget*>(menu) == nullptr)
        return menu->getChildByTag(second ? LayerHeroDetail::kSecondActionTag : LayerHeroDetail::kActionTag);
    // Here the buttons lie directly on the window, so the tag is looked up there.
    return detail->getChildByTag(second ? LayerHeroDetail::kSecondActionTag : LayerHeroDetail::kActionTag);
}

} // namespace

// The way goes from the side menu through the offer's detail popup to the rental and back to the
// list of offers.
TEST_F(SceneHomeTest, ARentalOfferTakenJoinsTheHeroesAndShowsAsHeld)
{
    ASSERT_NE(startHome(), nullptr);
    engine::Node* menu = findOnScreen(SceneHome::kRentalButton);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(m_Driver.tapNode(menu->getChildByTag(SceneHome::kRentalButton), "rental button"));
    ASSERT_TRUE(m_Driver.waitFor<SceneHome>(SceneHome::SeqRentalHero, 4, 300));
    // Taken before the rental, to check below that exactly one hero joined.
    const int heroes = pd->getHeroNum();
    ASSERT_TRUE(tapButton("commn_button_detailinfo_off.png"));
    ASSERT_TRUE(m_Driver.runUntil([this] { return heroDetailAction(m_Driver.scene(), false) != nullptr; }, 120,
                                  "the rental detail"));
    m_Driver.step(20);
    m_Server->clearRequests();
    ASSERT_TRUE(m_Driver.tapNode(heroDetailAction(m_Driver.scene(), false), "rent"));
    // This question is optional: it is answered if it opens, and the test goes on without it
    // otherwise.
    if (openYesNoWindow(2800001) != nullptr) {
        ASSERT_TRUE(answerYesNoLayer(2800001, true));
    }
    ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(NodeTagDialog) != nullptr; }, 300, "the rental message"));
    // One request for the whole rental; opening the detail is not in the list because it was
    // cleared after that.
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/rental/start"}));
    EXPECT_EQ(pd->getHeroNum(), heroes + 1);
    ASSERT_TRUE(tapMessageButton());
    EXPECT_TRUE(m_Driver.waitFor<SceneHome>(SceneHome::SeqRentalHero, 4, 300));
}

// Points this player earned as another player's helper: the news checks add them, level the
// player up, fill the stamina and upload the new experience.
TEST_F(SceneHomeTest, HelperPointsEarnedWhileAwayLevelUpFillTheStaminaAndAreUploaded)
{
    // Signs up a second player straight on the server, past the screen, because helper points are
    // given by someone else.
    m_Server->handle("POST", "/user/save", R"(json_data={"uuid":"other-device","name":"Kai","os":"1"})");
    rapidjson::Document login;
    login.Parse(m_Server->handle("POST", "/user/login", R"(json_data={"uuid":"other-device"})").body.c_str());
    // Checked before the token is read, since reading a member needs an object.
    ASSERT_TRUE(login.IsObject() && login["results"].IsObject());
    const std::string token = login["results"]["token"].GetString();
    // The second player's token sends the request and this player's id receives the 300 points.
    const std::string thanks =
        R"(json_data={"token":")" + token + R"(","friendUserId":")" + pd->getUserID() + R"(","punitivePoint":"300"})";
    ASSERT_NE(m_Server->handle("POST", "/result/point2friend", thanks).body.find("\"OK\""), std::string::npos);
    const int level = pd->getUserInfo().level;
    const unsigned exp = pd->getUserInfo().totalExp;
    // Emptied so that the refill which comes with the level-up can be seen.
    pd->setValStamina(0);
    m_Server->clearRequests();
    ASSERT_TRUE(m_Driver.start([] { return SceneHome::createScene(CmMenuMenu, false); }));
    // The points, the level-up, the full stamina: one message each.
    int messages = 0;
    // The condition also acts: it closes each message as it comes and ends when the sequence
    // reaches SeqInit.
    ASSERT_TRUE(m_Driver.runUntil(
        [&] {
            if (m_Driver.sequence() == SceneHome::SeqInit)
                return true;
            // The tap comes last, so it is tried only when a message is open and the sequence
            // waits. Only a tap that landed is counted.
            if (findOnScreen(NodeTagDialog) != nullptr && m_Driver.seqStep() == -1 && tapMessageButton()) {
                ++messages;
                // Lets the closed message go away, so the same one is not counted twice.
                m_Driver.step(30);
            }
            return false;
        },
        3000, "the points, the level-up and the stamina"));
    ASSERT_TRUE(m_Driver.waitFor<SceneHome>(SceneHome::SeqInit, -1, 600));
    EXPECT_EQ(messages, 3);
    EXPECT_GT(pd->getUserInfo().level, level);
    EXPECT_EQ(pd->getUserInfo().totalExp, exp + 300);
    EXPECT_EQ(pd->getValStamina(), pd->getValStaminaMax());
    const std::vector<std::string> paths = m_Server->paths();
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths.front(), "/user/punitive/get");
    // Only its presence is checked, not its place, since other requests of the visit may follow
    // it.
    EXPECT_NE(std::find(paths.begin(), paths.end(), "/user/punitive/save"), paths.end());
    // Looks at the server's own record: the waiting points are used up, and total and rank match
    // what the client holds.
    m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        const gameserver::User& user = users.at(pd->getUserUUID());
        EXPECT_EQ(user.friendsPoint, 0) << "handed out once";
        EXPECT_EQ(user.punitivePoint, static_cast<int>(exp + 300));
        EXPECT_EQ(user.rank, pd->getUserInfo().level);
    });
}

// A rental offer with the hero box full says so and sends nothing.
TEST_F(SceneHomeTest, ARentalOfferWithTheHeroBoxFullSaysSo)
{
    ASSERT_NE(startHome(), nullptr);
    // Fills the box in the local data with ids that differ by number. The limit of 1000 ends the
    // loop should the count stop growing.
    for (int i = 0; pd->getHeroNum() < pd->getValStockHero() && i < 1000; ++i) {
        SPlaydataHero filler;
        filler.trnHeroId = "FULL" + std::to_string(i);
        filler.heroId = 1;
        pd->addDataHero(filler, true);
    }
    // Makes sure the loop ended on a full box and not on its limit.
    ASSERT_EQ(pd->getHeroNum(), pd->getValStockHero());
    engine::Node* menu = findOnScreen(SceneHome::kRentalButton);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(m_Driver.tapNode(menu->getChildByTag(SceneHome::kRentalButton), "rental button"));
    ASSERT_TRUE(m_Driver.waitFor<SceneHome>(SceneHome::SeqRentalHero, 4, 300));
    ASSERT_TRUE(tapButton("commn_button_detailinfo_off.png"));
    ASSERT_TRUE(m_Driver.runUntil([this] { return heroDetailAction(m_Driver.scene(), false) != nullptr; }, 120,
                                  "the rental detail"));
    m_Driver.step(20);
    m_Server->clearRequests();
    // Taken after the filling, so it stands for the full box.
    const int heroes = pd->getHeroNum();
    ASSERT_TRUE(m_Driver.tapNode(heroDetailAction(m_Driver.scene(), false), "rent"));
    m_Driver.step(2);
    if (openYesNoWindow(2800001) != nullptr) {
        ASSERT_TRUE(answerYesNoLayer(2800001, true));
    }
    ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(NodeTagDialog) != nullptr; }, 300, "the full-box message"));
    EXPECT_TRUE(m_Driver.showsText(Localization::getInstance()->getString("comment_home_get_hero_max")));
    // The box is checked before the request, so the server does not hear of the attempt.
    EXPECT_TRUE(m_Server->paths().empty());
    EXPECT_EQ(pd->getHeroNum(), heroes);
}

// The requests received open by themselves once a run; each answer goes to the server and the
// popup comes back with the lists fetched anew.
class SceneHomeFriendTest : public SceneHomeTest {
protected:
    static constexpr int kOverlay = SceneBase::kOverlayLayerTag;
    static constexpr int kPopup = SceneHome::kFriendPopup;

    // Puts a friend request from this helper on the server's record of the player.
    void prepareUser(gameserver::User& user) override { user.receivedRequests.insert("seed-helper-1"); }

    // Marks the requests as unread, which makes the popup open by itself during the visit.
    bool openRequests()
    {
        pd->setReadReceiveFriend(false);
        // Waits for rows and for the sequence to rest, so the popup is filled and ready for a tap.
        return m_Driver.start([&] { return SceneHome::createScene(CmMenuMenu, false); }) &&
               m_Driver.runUntil([this] { return rows() > 0 && m_Driver.seqStep() == -1; }, 300, "the requests");
    }
    // A popup that is not there also gives 0, so the waits compare with a definite number of rows
    // or ask for more than 0.
    int rows()
    {
        auto* popup = dynamic_cast<LayerFriend*>(m_Driver.find({kOverlay, kPopup}));
        return popup != nullptr ? popup->getRowCount() : 0;
    }
    // Detail of the first request, its refuse (first) or accept (second) button, then yes.
    bool answerFirst(int button)
    {
        auto* table = dynamic_cast<engine::TableView*>(
            m_Driver.find({kOverlay, kPopup, LayerFriend::kWindowTag, LayerFriend::kTableTag}));
        // Always the first row: once it has been answered, the next request takes its place.
        engine::Node* cell = table != nullptr ? table->cellAtIndex(0) : nullptr;
        if (!m_Driver.tapNode(cell != nullptr ? cell->getChildByTag(LayerFriend::kDetailButtonTag) : nullptr, "detail"))
            return false;
        m_Driver.step(30);
        // The action tag leads to the container and `button` to the button inside, so the caller
        // chooses between refusing and accepting.
        if (!m_Driver.tap({kOverlay, kPopup, LayerFriend::kDetailTag, LayerHeroDetail::kWindowTag,
                           LayerHeroDetail::kActionTag, button}))
            return false;
        m_Driver.step(30);
        // The question's tag stands twice: the layer has a node with the same tag inside, which
        // holds the menu with the yes button.
        return m_Driver.tap({kOverlay, kPopup, LayerFriend::kYesNoTag, LayerFriend::kYesNoTag, LayerYesNo::kMenuTag,
                             LayerYesNo::kYesTag});
    }
};

TEST_F(SceneHomeFriendTest, AnAnsweredRequestIsSentThenThePopupComesBackWithFreshLists)
{
    ASSERT_TRUE(openRequests());
    const std::vector<SPlaydataFriend> requests = net->getReceiveFriend();
    // One request is accepted and another refused, so at least two are needed.
    ASSERT_GE(requests.size(), 2u);
    const size_t friends = net->getMyFriend().size();
    // Accepts in the first round and refuses in the second; the text differs, the road is the
    // same.
    for (const auto& [button, key] : {std::pair{LayerHeroDetail::kSecondActionTag, "comment_edit_agree_friend"},
                                      std::pair{LayerHeroDetail::kActionTag, "comment_edit_reject_friend"}}) {
        SCOPED_TRACE(key);
        const int before = rows();
        m_Server->clearRequests();
        ASSERT_TRUE(answerFirst(button));
        ASSERT_TRUE(m_Driver.runUntil([this] { return findTag(m_Driver.scene(), NodeTagDialog) != nullptr; }, 300,
                                      "the answer's message"));
        // Just the answer so far: the lists are fetched after the message has been closed.
        EXPECT_EQ(m_Server->paths(), std::vector<std::string>{"/friend/answer"});
        EXPECT_TRUE(m_Driver.showsText(Localization::getInstance()->getString(key)));
        ASSERT_TRUE(tapMessageButton()) << "the message lies over the popup";
        // One row less than before and a resting sequence mean that the popup is back with the new
        // list.
        ASSERT_TRUE(m_Driver.runUntil([this, before] { return rows() == before - 1 && m_Driver.seqStep() == -1; }, 300,
                                      "the popup again"));
        EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/friend/answer", "/friend/list", "/friend/list"}));
    }
    EXPECT_EQ(net->getMyFriend().size(), friends + 1) << "accepted once, refused once";
    // Back: the news checks run on to the idle home.
    ASSERT_TRUE(
        m_Driver.tap({kOverlay, kPopup, LayerFriend::kWindowTag, LayerFriend::kBackTag, LayerFriend::kBackTag}));
    EXPECT_TRUE(m_Driver.waitFor<SceneHome>(SceneHome::SeqInit, -1, 600));
    EXPECT_EQ(m_Driver.find({kOverlay, kPopup}), nullptr);
}

// Keeping the hero costs 20 gems and 5 are held, so "yes" leads to the gem shop first.
TEST_F(SceneHomeRentalEndTest, TooFewGemsToKeepOpenTheGemShopThenItsLogAndTheConfirmation)
{
    // The store needs products before the shop can sell a bag.
    gemtest::addProducts(m_Activity->store());
    pd->setValCharge(5);
    ASSERT_TRUE(m_Driver.start([&] { return SceneHome::createScene(CmMenuMenu, false); }));
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(2800001); }, 300, "the keep question"));
    ASSERT_TRUE(answerYesNoLayer(2800001, true));
    ASSERT_TRUE(buyFirstGemBag());
    // The log for the home's rentals, then the gem check again finds enough for the confirmation.
    ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(SceneHome::kKeepConfirm) != nullptr; }, 300,
                                  "the keep confirmation"));
    EXPECT_EQ(m_Server->paths(), std::vector<std::string>{"/charge_log/charge"});
    // The charge log carries the place of the purchase: kind 6 for the home's rentals.
    EXPECT_NE(m_Server->requests().back().jsonData.find("\"kind\":\"6\""), std::string::npos);
    EXPECT_TRUE(pd->getPendingChargeLogs().empty());
    // 5 held and 100 bought make 105. The 20 for the hero are not taken yet, because the
    // confirmation is still open.
    EXPECT_EQ(pd->getValCharge(), 105u);
}

TEST_F(SceneHomeTest, EachSideMenuRequestFailingOnceShowsTheError)
{
    const struct {
        int button;
        const char* path;
    } cases[] = {{SceneHome::kNoticeButton, "/notice/list"},
                 {SceneHome::kRentalButton, "/rental/list"},
                 {SceneHome::kGiftButton, "/present/list"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        m_Server->clearScripts();
        // The home is up before the failure is set. The visit itself sends "/notice/list" and
        // "/present/list" and would otherwise use the failure up.
        ASSERT_NE(startHome(), nullptr);
        m_Server->clearRequests();
        failOnce(c.path);
        engine::Node* menu = findOnScreen(c.button);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(m_Driver.tapNode(menu->getChildByTag(c.button), c.path));
        ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 300, "the error"));
        m_Driver.step(10);
        EXPECT_EQ(m_Driver.seqStep(), -1);
        // The tap leads to exactly one request, which is not repeated after the error.
        EXPECT_EQ(m_Server->paths(), std::vector<std::string>{c.path});
    }
}

// A failed release or keep leaves the hero as it was: still held, still rented, the gems kept.
TEST_F(SceneHomeRentalEndTest, AFailedReleaseOrKeepChangesNothing)
{
    // Both rounds use the same hero: that it is still there for the second shows again that the
    // first changed nothing.
    for (const bool keep : {false, true}) {
        const std::string path = keep ? "/rental/contract" : "/bar/member/sale";
        SCOPED_TRACE(path);
        m_Server->clearScripts();
        failOnce(path);
        const unsigned gems = pd->getValCharge();
        ASSERT_TRUE(m_Driver.start([&] { return SceneHome::createScene(CmMenuMenu, false); }));
        ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(2800001); }, 300, "the keep question"));
        // `keep` is also the answer: "no" leads to the release question and "yes" to the purchase
        // question, and both of these use the same tag.
        ASSERT_TRUE(answerYesNoLayer(2800001, keep));
        ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(SceneHome::kYesNo); }, 300, "the next question"));
        ASSERT_TRUE(answerYesNoLayer(SceneHome::kYesNo, true));
        ASSERT_TRUE(m_Driver.runUntil([this] { return showsNetworkError(); }, 300, "the error"));
        EXPECT_EQ(m_Server->paths().back(), path);
        const SPlaydataHero* hero = pd->getDataHero(std::string("H9"));
        ASSERT_NE(hero, nullptr);
        // Still a rental: the position changes to agreed only after the server has accepted the
        // contract.
        EXPECT_EQ(hero->position, HeroPositionRental);
        EXPECT_EQ(pd->getValCharge(), gems);
    }
}

// Without its detail popup (no hero record to show) the release is still asked, and "no" asks again.
TEST_F(SceneHomeRentalEndTest, AnExpiredRentalHeroWithoutADetailIsReleasedOnlyWhenAsked)
{
    // With hero id 0 there is no hero record to show, so the keep question is passed over.
    pd->getDataHero(std::string("H9"))->heroId = 0;
    m_Server->clearRequests();
    ASSERT_TRUE(m_Driver.start([] { return SceneHome::createScene(CmMenuMenu, false); }));
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(SceneHome::kYesNo); }, 300, "the release question"));
    EXPECT_TRUE(m_Driver.showsText(Localization::getInstance()->getString("comment_home_navi_rental_advice")));
    EXPECT_TRUE(m_Server->paths().empty()) << "nothing sent before the answer";
    // "No" must not release the hero. The question comes back and nothing is sent until it is
    // answered with yes.
    ASSERT_TRUE(answerYesNoLayer(SceneHome::kYesNo, false));
    ASSERT_TRUE(m_Driver.runUntil([this] { return hasYesNoLayer(SceneHome::kYesNo); }, 300, "the question again"));
    EXPECT_TRUE(m_Server->paths().empty());
    ASSERT_NE(pd->getDataHero(std::string("H9")), nullptr);
    ASSERT_TRUE(answerYesNoLayer(SceneHome::kYesNo, true));
    ASSERT_TRUE(m_Driver.runUntil([this] { return findOnScreen(NodeTagDialog) != nullptr; }, 300, "the release message"));
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/bar/member/sale"}));
    EXPECT_EQ(pd->getDataHero(std::string("H9")), nullptr);
}

// With the friend list at its maximum, accepting a request only says so.
TEST_F(SceneHomeFriendTest, AcceptingAtTheFriendMaximumSaysSoAndSendsNothing)
{
    const std::string uuid = pd->getUserUUID();
    // Each friend is entered twice, as a player in the seed and as an id in this player's friend
    // set.
    m_Server->withState([&uuid](gameserver::Seed& seed, std::map<std::string, gameserver::User>& users) {
        for (int i = 0; i < 30; ++i) {
            gameserver::Player friendOf;
            friendOf.userId = "friend-" + std::to_string(i);
            friendOf.name = "Friend " + std::to_string(i);
            friendOf.hero.trnHeroId = "FH" + std::to_string(i);
            friendOf.hero.heroId = 1;
            seed.players.push_back(friendOf);
            users.at(uuid).friends.insert(friendOf.userId);
        }
    });
    ASSERT_TRUE(openRequests());
    const int maximum = friendMaximum(velorinengine::VleIF::getInstance()->getSettingInfo(), pd->getUserInfo().level);
    // Makes sure that the 30 added friends really reach the maximum for the player's level.
    ASSERT_GE(static_cast<int>(net->getMyFriend().size()), maximum);
    m_Server->clearRequests();
    // The second action accepts; refusing is not tried here.
    ASSERT_TRUE(answerFirst(LayerHeroDetail::kSecondActionTag));
    ASSERT_TRUE(m_Driver.runUntil([this] { return findTag(m_Driver.scene(), NodeTagDialog) != nullptr; }, 300,
                                  "the maximum's message"));
    EXPECT_TRUE(m_Driver.showsText(Localization::getInstance()->getString("comment_edit_friend_max")));
    EXPECT_TRUE(m_Server->paths().empty());
    // The request stays in the popup, since it has been neither accepted nor refused.
    EXPECT_EQ(rows(), static_cast<int>(net->getReceiveFriend().size()));
}
