// The money path of the gem shop against the desktop store and the local game server: every
// store answer, charge logs that fail, are dropped or lose their answer, a restart between the
// credit and the log, and answers that come after the shop has gone.

#include "System/GemProducts.h"
#include "System/HbdChargeLog.h"
#include "System/HbdChargeShop.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPurchaseRecovery.h"
#include "System/Network/NetComFixture.h"

#include "engine/MainQueue.h"
#include "support/DroppingProxy.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using activity::DesktopStore;
using activity::Reply;
using gameserver::WallClockAnswer;

namespace {

const std::vector<std::string> kIds = CmUtil::getPurchaseItemName();

constexpr int kShopKind = GetChargeShop;

WallClockAnswer once(WallClockAnswer::Kind kind)
{
    WallClockAnswer answer;
    answer.kind = kind;
    answer.times = 1;
    return answer;
}

class ChargeShopTest : public NetComFixture {
protected:
    void SetUp() override
    {
        NetComFixture::SetUp();
        gemtest::addProducts(store());
        logIn();
        ASSERT_TRUE(net->getUserGet());
        ASSERT_TRUE(pump());
        m_Server->clearRequests();
        m_StartGems = serverGems();
        ASSERT_EQ(pd->getValCharge(), static_cast<unsigned>(m_StartGems));
    }

    DesktopStore& store() { return m_Activity->store(); }

    int serverGems()
    {
        int gems = 0;
        m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            gems = users.begin()->second.gem;
        });
        return gems;
    }

    int chargeLogsSeen() const
    {
        int count = 0;
        for (const auto& path : m_Server->paths())
            count += path == "/charge_log/charge" ? 1 : 0;
        return count;
    }

    // A shop the way its opener holds it: the payment callback keeps the purchase for the log.
    std::unique_ptr<ChargeShop> openShop(int storeAnswerFrames = ChargeShop::kStoreAnswerFrames)
    {
        return std::make_unique<ChargeShop>(
            [this](const SPaymentInfo& info) {
                m_Payments.push_back(info);
                ChargeLogSender::keep(info, kShopKind);
            },
            [this](bool busy) { m_BusyCalls.push_back(busy); }, storeAnswerFrames, kShopKind);
    }

    // One frame: answers come in, then the shop and the opener's log step run.
    NetOutcome frame(ChargeShop* shop)
    {
        engine::MainQueue::shared().drain();
        if (shop != nullptr)
            shop->update();
        m_LastOutcome = m_Sender.step();
        return m_LastOutcome;
    }

    void runFrames(ChargeShop* shop, int frames)
    {
        for (int i = 0; i < frames; ++i)
            frame(shop);
    }

    bool listShown(ChargeShop* shop)
    {
        for (int i = 0; i < 60 && !shop->isListComplete(); ++i)
            frame(shop);
        return shop->isListComplete();
    }

    // The opener tries its log again at each later step, up to a cap.
    bool deliverLogs(ChargeShop* shop, int maxFrames = 60)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (frame(shop) == NetOutcome::Ok)
                return true;
        }
        return false;
    }

    // The process ends and starts again: the player state comes back from its saved bytes, the
    // API client is new and logs in.
    void restart(bool logIn = true)
    {
        NetCom::deleteInstance();
        Playdata::deleteInstance();
        pif::PifPost::clearAll();
        engine::MainQueue::shared().clear();
        pd = Playdata::getInstance();
        ASSERT_TRUE(pd->load());
        net = NetCom::getInstance();
        net->setServerUrl(m_Server->baseUrl());
        engine::HttpClient::getInstance()->setSynchronousDelivery(true);
        m_Sender = ChargeLogSender();
        if (!logIn)
            return;
        ASSERT_TRUE(net->tryUserLogin());
        ASSERT_TRUE(pump());
        ASSERT_TRUE(net->getIsNetResult());
    }

    // What the next start reads: the server's count replaces the held one.
    void reloadUser()
    {
        ASSERT_TRUE(net->getUserGet());
        ASSERT_TRUE(pump());
        ASSERT_TRUE(net->getIsNetResult());
    }

    // The next start's step for what earlier runs left, as the title runs it: the kept charge
    // logs, then the store's purchases. False when it failed or did not end.
    bool startRecovery()
    {
        ChargeLogSender logs;
        PurchaseRecovery recovery(30);
        for (int i = 0; i < 600; ++i) {
            engine::MainQueue::shared().drain();
            if (logs.step() != NetOutcome::Waiting)
                break;
        }
        for (int i = 0; i < 600; ++i) {
            engine::MainQueue::shared().drain();
            const NetOutcome outcome = recovery.step();
            if (outcome != NetOutcome::Waiting)
                return outcome == NetOutcome::Ok;
        }
        return false;
    }

    // The charge logs the server saw, as "gem/kind".
    std::vector<std::string> chargeLogs() const
    {
        std::vector<std::string> logs;
        for (const auto& request : m_Server->requests()) {
            if (request.path != "/charge_log/charge")
                continue;
            const auto field = [&](const std::string& name) {
                const auto at = request.jsonData.find("\"" + name + "\":\"") + name.size() + 4;
                return request.jsonData.substr(at, request.jsonData.find('"', at) - at);
            };
            logs.push_back(field("gem") + "/" + field("kind"));
        }
        return logs;
    }

    int m_StartGems = 0;
    ChargeLogSender m_Sender;
    NetOutcome m_LastOutcome = NetOutcome::Ok;
    std::vector<SPaymentInfo> m_Payments;
    std::vector<bool> m_BusyCalls;
};

TEST_F(ChargeShopTest, ProductsAreAskedOneAtATimeInOrder)
{
    auto shop = openShop();
    frame(shop.get());
    EXPECT_EQ(m_Activity->purchaseQueries().size(), 1u);
    ASSERT_TRUE(listShown(shop.get()));
    ASSERT_EQ(shop->getProducts().size(), kIds.size());
    for (size_t i = 0; i < kIds.size(); ++i) {
        EXPECT_EQ(shop->getProducts()[i].sku, kIds[i]);
        EXPECT_EQ(shop->getProducts()[i].price, gemtest::prices()[i]);
    }
    EXPECT_FALSE(shop->getIsBusy());
    EXPECT_TRUE(m_BusyCalls.empty());
}

TEST_F(ChargeShopTest, MoneyPathTable)
{
    const std::string otherProduct = kIds[2];
    struct Row {
        const char* name;
        std::function<void()> script;
        int buy;                                // product block tapped
        std::function<void()> afterStoreAnswer; // within the session, before the log
        int gemsCredited;                       // seen by the player in the session
        int gemsApplied;                        // held by the server at the end
        std::vector<std::string> payments;      // payment texts of the charge logs the server saw
        bool agreeBeforeReload;                 // held and server gems agree before the next user load
    };
    const std::vector<Row> rows = {
        {"success",
         [this] { store().script(DesktopStore::Operation::Purchase, DesktopStore::success()); },
         3,
         nullptr,
         2700,
         2700,
         {"2500"},
         true},
        {"error",
         [this] { store().script(DesktopStore::Operation::Purchase, DesktopStore::error()); },
         1,
         nullptr,
         0,
         0,
         {},
         true},
        {"cancel",
         [this] { store().script(DesktopStore::Operation::Purchase, DesktopStore::cancel()); },
         1,
         nullptr,
         0,
         0,
         {},
         true},
        {"success for an id that is no product",
         [this] {
             store().script(DesktopStore::Operation::Purchase, DesktopStore::success(),
                            "com.example.velorin.gem.99999");
         },
         1,
         nullptr,
         0,
         0,
         {},
         true},
        {"success for another product credits that product at its own price",
         [this, otherProduct] {
             store().script(DesktopStore::Operation::Purchase, DesktopStore::success(), otherProduct);
         },
         1,
         nullptr,
         1300,
         1300,
         {"1200"},
         true},
        {"charge log fails once, then succeeds",
         [this] { m_Server->script("/charge_log/charge", once(WallClockAnswer::Kind::HttpError)); },
         1,
         nullptr,
         600,
         600,
         {"600", "600"},
         true},
        {"charge log answered unreadably once",
         [this] { m_Server->script("/charge_log/charge", once(WallClockAnswer::Kind::Malformed)); },
         0,
         nullptr,
         100,
         100,
         {"120", "120"},
         true},
        {"process restarted between the credit and the log",
         nullptr,
         4,
         [this] { restart(); },
         6900,
         6900,
         {"12000,000"},
         false},
        {"answer lost after the server applied the log: applied twice",
         [this] { m_Server->script("/charge_log/charge", once(WallClockAnswer::Kind::AppliedThenLost)); },
         1,
         nullptr,
         600,
         1200,
         {"600", "600"},
         false},
    };

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (&row != &rows.front()) { // a fresh device, server and store per row
            TearDown();
            m_Payments.clear();
            m_Sender = ChargeLogSender();
            SetUp();
        }
        if (row.script)
            row.script();
        auto shop = openShop();
        ASSERT_TRUE(listShown(shop.get()));
        m_BusyCalls.clear();
        ASSERT_EQ(shop->buy(row.buy), ChargeShop::BuyResult::Started);
        EXPECT_TRUE(shop->getIsBusy());
        EXPECT_EQ(shop->buy(0), ChargeShop::BuyResult::Ignored) << "a second buy while one is pending";

        for (int i = 0; i < 10 && shop->isPurchasePending(); ++i) {
            engine::MainQueue::shared().drain();
            shop->update();
        }
        EXPECT_FALSE(shop->isPurchasePending());
        EXPECT_FALSE(shop->getIsBusy()) << "every store answer lets the player leave";
        EXPECT_EQ(m_BusyCalls, (std::vector<bool>{true, false}));
        EXPECT_EQ(static_cast<int>(pd->getValCharge()), m_StartGems + row.gemsCredited);
        EXPECT_EQ(m_Payments.size(), row.gemsCredited > 0 ? 1u : 0u);

        if (row.afterStoreAnswer) {
            shop->leave();
            shop.reset();
            row.afterStoreAnswer();
        }
        EXPECT_TRUE(deliverLogs(shop.get())) << "the opener's later steps deliver the log";
        EXPECT_TRUE(pd->getPendingChargeLogs().empty());

        std::vector<std::string> payments;
        for (const auto& request : m_Server->requests()) {
            if (request.path == "/charge_log/charge") {
                const auto at = request.jsonData.find("\"payment\":\"") + 11;
                payments.push_back(request.jsonData.substr(at, request.jsonData.find('"', at) - at));
                EXPECT_NE(request.jsonData.find("\"kind\":\"5\""), std::string::npos);
            }
        }
        EXPECT_EQ(payments, row.payments);
        EXPECT_EQ(serverGems(), m_StartGems + row.gemsApplied);
        EXPECT_EQ(static_cast<int>(pd->getValCharge()) == serverGems(), row.agreeBeforeReload);
        reloadUser();
        EXPECT_EQ(static_cast<int>(pd->getValCharge()), serverGems());
        if (shop)
            shop->leave();
    }
}

TEST_F(ChargeShopTest, ALogDroppedForARequestInFlightIsSentOnceThatOneIsAnswered)
{
    ChargeLogSender::keep({"600", "600"}, kShopKind);
    // Another request goes out first in the same frame: the log is not sent and not counted.
    ASSERT_TRUE(net->getUserGet());
    EXPECT_EQ(m_Sender.step(), NetOutcome::Waiting);
    EXPECT_FALSE(m_Sender.isSent());
    EXPECT_TRUE(deliverLogs(nullptr));
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/user/get", "/charge_log/charge"}));
    EXPECT_EQ(serverGems(), m_StartGems + 600);
}

TEST_F(ChargeShopTest, ALogWithoutLogInFailsAndStaysKept)
{
    ChargeLogSender::keep({"120", "100"}, kShopKind);
    restart(false); // the document carries the log across; no log-in yet
    EXPECT_EQ(m_Sender.step(), NetOutcome::Failed);
    ASSERT_EQ(pd->getPendingChargeLogs().size(), 1u);
    EXPECT_EQ(pd->getPendingChargeLogs()[0].gem, "100");
    EXPECT_EQ(pd->getPendingChargeLogs()[0].kind, kShopKind);
    EXPECT_EQ(chargeLogsSeen(), 0);
}

TEST_F(ChargeShopTest, NoStoreAnswerFreesTheBackButtonAndALateSuccessIsStillCredited)
{
    store().script(DesktopStore::Operation::Purchase, DesktopStore::success().after(30));
    auto shop = openShop(10);
    ASSERT_TRUE(listShown(shop.get()));
    m_BusyCalls.clear();
    ASSERT_EQ(shop->buy(1), ChargeShop::BuyResult::Started);
    runFrames(shop.get(), 12);
    EXPECT_FALSE(shop->getIsBusy());
    EXPECT_TRUE(shop->isPurchasePending());
    EXPECT_EQ(shop->buy(0), ChargeShop::BuyResult::Ignored);
    runFrames(shop.get(), 25);
    EXPECT_EQ(m_Payments.size(), 1u);
    EXPECT_TRUE(deliverLogs(shop.get()));
    EXPECT_EQ(static_cast<int>(pd->getValCharge()), m_StartGems + 600);
    EXPECT_EQ(serverGems(), m_StartGems + 600);
    EXPECT_EQ(m_BusyCalls, (std::vector<bool>{true, false}));
}

// A purchase the store charged is credited once and consumed once the server has its log,
// whether its answer comes late, into another shop, twice, or never (the process ended): what
// this run could not credit, the next start finds as bought and not consumed.
TEST_F(ChargeShopTest, EveryChargeIsCreditedOnceAcrossShopsAndStarts)
{
    struct Row {
        const char* name;
        // Plays the session; leaves the shop it still holds open, or null.
        std::function<std::unique_ptr<ChargeShop>()> session;
        int creditedInSession;             // gems the player sees before the next start (-1: killed)
        std::vector<std::string> owned;    // bought and not consumed when the session ends
        std::vector<std::string> credited; // of those, the ones the save document lists as credited
        std::vector<std::string> logs;     // charge logs the server saw in the end ("gem/kind")
        std::vector<std::string> consumed; // in the store's order
    };
    const std::string bag = kIds[0], pack = kIds[1], chest = kIds[2];
    const auto lateBuy = [this](int index) {
        store().script(DesktopStore::Operation::Purchase, DesktopStore::success().after(30));
        auto shop = openShop(10);
        EXPECT_TRUE(listShown(shop.get()));
        EXPECT_EQ(shop->buy(index), ChargeShop::BuyResult::Started);
        runFrames(shop.get(), 12); // the store's time is up: the player may leave
        EXPECT_FALSE(shop->getIsBusy());
        return shop;
    };
    const std::vector<Row> rows = {
        {"late, after the shop closed",
         [&] {
             auto shop = lateBuy(1);
             shop->leave();
             shop.reset();
             runFrames(nullptr, 40); // the answer reaches nobody
             return std::unique_ptr<ChargeShop>();
         },
         0,
         {pack},
         {},
         {"600/5"},
         {pack}},
        {"late, into a new shop",
         [&] {
             auto first = lateBuy(1);
             first->leave();
             first.reset();
             auto next = openShop();
             EXPECT_TRUE(listShown(next.get()));
             runFrames(next.get(), 40); // the answer comes while the new shop is open
             EXPECT_EQ(next->getState(), ChargeShop::State::Idle);
             EXPECT_FALSE(next->getIsBusy());
             return next;
         },
         0,
         {pack},
         {},
         {"600/5"},
         {pack}},
        {"killed before the answer",
         [&] {
             auto shop = lateBuy(2);
             shop.reset();
             restart(); // the answer dies with the process
             return std::unique_ptr<ChargeShop>();
         },
         -1,
         {chest},
         {},
         {"1300/5"},
         {chest}},
        {"killed between the credit and the log",
         [&] {
             auto shop = openShop();
             EXPECT_TRUE(listShown(shop.get()));
             EXPECT_EQ(shop->buy(0), ChargeShop::BuyResult::Started);
             for (int i = 0; i < 10 && shop->isPurchasePending(); ++i) {
                 engine::MainQueue::shared().drain();
                 shop->update();
             }
             EXPECT_EQ(shop->getState(), ChargeShop::State::Idle);
             EXPECT_EQ(static_cast<int>(pd->getValCharge()), m_StartGems + 100);
             shop.reset();
             restart(); // before the opener's log step ran
             return std::unique_ptr<ChargeShop>();
         },
         -1,
         {bag},
         {bag},
         {"100/5"},
         {bag}},
        {"two answers for one purchase",
         [&] {
             store().script(DesktopStore::Operation::Purchase, DesktopStore::success(), {}, 2);
             auto shop = openShop();
             EXPECT_TRUE(listShown(shop.get()));
             EXPECT_EQ(shop->buy(1), ChargeShop::BuyResult::Started);
             EXPECT_TRUE(deliverLogs(shop.get()));
             runFrames(shop.get(), 10);
             EXPECT_EQ(m_Payments.size(), 1u);
             return shop;
         },
         600,
         {},
         {},
         {"600/5"},
         {pack}},
        {"a second purchase while one is pending",
         [&] {
             auto first = lateBuy(1);
             EXPECT_EQ(first->buy(2), ChargeShop::BuyResult::Ignored) << "one purchase at a time in a shop";
             first->leave();
             first.reset();
             auto next = openShop();
             EXPECT_TRUE(listShown(next.get()));
             EXPECT_EQ(next->buy(2), ChargeShop::BuyResult::Started);
             EXPECT_TRUE(deliverLogs(next.get()));
             runFrames(next.get(), 40); // the first answer comes and reaches nobody
             // The store holds a bought product until it is consumed: buying it again is refused.
             EXPECT_EQ(next->buy(1), ChargeShop::BuyResult::Started);
             runFrames(next.get(), 5);
             EXPECT_EQ(next->getState(), ChargeShop::State::Idle);
             EXPECT_EQ(m_Payments.size(), 1u);
             return next;
         },
         1300,
         {pack},
         {},
         {"1300/5", "600/5"},
         {chest, pack}},
    };

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (&row != &rows.front()) {
            TearDown();
            m_Payments.clear();
            m_Sender = ChargeLogSender();
            SetUp();
        }
        auto shop = row.session();
        if (row.creditedInSession >= 0) {
            EXPECT_EQ(static_cast<int>(pd->getValCharge()), m_StartGems + row.creditedInSession);
        }
        std::vector<std::string> owned;
        for (const auto& id : kIds) {
            if (store().isOwned(id))
                owned.push_back(id);
        }
        EXPECT_EQ(owned, row.owned);
        // The save document lists every product not yet consumed, and whether it was credited.
        ASSERT_TRUE(pd->load());
        for (const auto& id : row.owned) {
            const SPendingPurchase* kept = pd->findPendingPurchase(id);
            ASSERT_NE(kept, nullptr) << id;
            EXPECT_EQ(kept->kind, kShopKind);
            EXPECT_EQ(kept->credited, std::count(row.credited.begin(), row.credited.end(), id) == 1) << id;
        }
        if (shop)
            shop->leave();
        shop.reset();

        restart();
        ASSERT_TRUE(startRecovery());
        EXPECT_EQ(chargeLogs(), row.logs);
        EXPECT_EQ(store().consumptions(), row.consumed);
        for (const auto& id : kIds)
            EXPECT_FALSE(store().isOwned(id)) << id;
        EXPECT_TRUE(pd->getPendingPurchases().empty());
        EXPECT_TRUE(pd->getPendingChargeLogs().empty());
        int gems = 0;
        for (const auto& log : row.logs)
            gems += std::stoi(log.substr(0, log.find('/')));
        EXPECT_EQ(serverGems(), m_StartGems + gems);
        reloadUser();
        EXPECT_EQ(static_cast<int>(pd->getValCharge()), serverGems());

        // A later start finds nothing more to credit.
        restart();
        ASSERT_TRUE(startRecovery());
        EXPECT_EQ(serverGems(), m_StartGems + gems);
    }
}

// The store's answer about a product names none: one that comes past the time limit ends the
// step, so it is never read as the next product's; the next start asks again.
TEST_F(ChargeShopTest, AStoreAnswerPastTheTimeLimitEndsTheRecoveryUntilTheNextStart)
{
    store().recordSuccess(DesktopStore::Operation::Purchase, kIds[1]); // charged, its answer lost
    store().script(DesktopStore::Operation::IsPurchased, DesktopStore::success().after(40));
    ASSERT_TRUE(startRecovery()); // gives up on the first product after 30 frames
    runFrames(nullptr, 20);       // the late answer reaches nobody
    EXPECT_EQ(chargeLogsSeen(), 0);
    EXPECT_EQ(serverGems(), m_StartGems);
    EXPECT_TRUE(store().isOwned(kIds[1]));

    restart();
    ASSERT_TRUE(startRecovery());
    EXPECT_EQ(chargeLogs(), std::vector<std::string>{"600/5"});
    EXPECT_EQ(serverGems(), m_StartGems + 600);
    EXPECT_FALSE(store().isOwned(kIds[1]));
}

// The answer of a charge log lost on a reused connection after the server applied it: the
// transport sends nothing twice, so one 100-gem bag is 100 gems on both sides. The log stays
// kept; the next start sends it once more, and the server, which cannot tell it from a second
// purchase, credits it again (see README).
TEST_F(ChargeShopTest, ALogAnswerLostOnAReusedConnectionIsAppliedOnceInTheRun)
{
    testing_support::DroppingProxy proxy(m_Server->port());
    net->setServerUrl(proxy.baseUrl());
    reloadUser(); // opens the connection the log then reuses
    auto shop = openShop();
    ASSERT_TRUE(listShown(shop.get()));
    ASSERT_EQ(shop->buy(0), ChargeShop::BuyResult::Started);
    proxy.dropAnswerOf("/charge_log/charge");
    NetOutcome outcome = NetOutcome::Waiting;
    for (int i = 0; i < 60 && outcome != NetOutcome::Failed; ++i)
        outcome = frame(shop.get());
    ASSERT_EQ(outcome, NetOutcome::Failed);
    EXPECT_EQ(proxy.droppedOnConnection(), 1) << "the log reused the connection";
    EXPECT_EQ(proxy.answersDropped(), 1);
    EXPECT_EQ(chargeLogsSeen(), 1);
    EXPECT_EQ(static_cast<int>(pd->getValCharge()), m_StartGems + 100);
    EXPECT_EQ(serverGems(), m_StartGems + 100);
    EXPECT_EQ(shop->getState(), ChargeShop::State::Idle);
    ASSERT_EQ(pd->getPendingChargeLogs().size(), 1u);
    EXPECT_TRUE(store().isOwned(kIds[0])) << "not consumed before the server accepted its log";
    shop->leave();
    shop.reset();

    // Killed with the answer lost: one credit on the client, the log kept and sent once more.
    restart();
    ASSERT_EQ(pd->getPendingChargeLogs().size(), 1u);
    ASSERT_TRUE(startRecovery());
    EXPECT_EQ(chargeLogs(), (std::vector<std::string>{"100/5", "100/5"}));
    EXPECT_TRUE(pd->getPendingChargeLogs().empty());
    EXPECT_EQ(store().consumptions(), (std::vector<std::string>{kIds[0]}));
    EXPECT_EQ(serverGems(), m_StartGems + 200);
}

TEST_F(ChargeShopTest, ASuccessAnsweredJustBeforeLeavingIsCredited)
{
    auto shop = openShop();
    ASSERT_TRUE(listShown(shop.get()));
    ASSERT_EQ(shop->buy(0), ChargeShop::BuyResult::Started);
    shop->update(); // sends the purchase
    engine::MainQueue::shared().drain();
    ASSERT_EQ(shop->getState(), ChargeShop::State::Crediting);
    shop->leave();
    EXPECT_EQ(static_cast<int>(pd->getValCharge()), m_StartGems + 100);
    EXPECT_EQ(pd->getPendingChargeLogs().size(), 1u);
}

TEST_F(ChargeShopTest, ALateProductAnswerAfterTheShopClosedChangesNothingAndTheNextShopWorks)
{
    store().script(DesktopStore::Operation::ItemInfo, DesktopStore::success().after(5));
    auto first = openShop();
    frame(first.get()); // asks for the first product; its answer is late
    first->leave();     // back while the list loads
    first.reset();
    EXPECT_FALSE(pif::PifPost::isPending(pif::EPifSlot::Purchase));

    auto next = openShop();
    ASSERT_TRUE(listShown(next.get()));
    ASSERT_EQ(next->getProducts().size(), kIds.size());
    for (size_t i = 0; i < kIds.size(); ++i)
        EXPECT_EQ(next->getProducts()[i].sku, kIds[i]);
    ASSERT_EQ(next->buy(2), ChargeShop::BuyResult::Started);
    runFrames(next.get(), 5);
    EXPECT_TRUE(deliverLogs(next.get()));
    EXPECT_EQ(m_Payments.size(), 1u);
    EXPECT_EQ(serverGems(), m_StartGems + 1300);
    EXPECT_EQ(static_cast<int>(pd->getValCharge()), m_StartGems + 1300);
}

TEST_F(ChargeShopTest, AFailedProductQueryFailsTheList)
{
    store().script(DesktopStore::Operation::ItemInfo, DesktopStore::success());
    store().script(DesktopStore::Operation::ItemInfo, DesktopStore::error());
    auto shop = openShop();
    runFrames(shop.get(), 10);
    EXPECT_EQ(shop->getState(), ChargeShop::State::ListFailed);
    EXPECT_FALSE(shop->isListComplete());
    EXPECT_EQ(shop->buy(0), ChargeShop::BuyResult::Ignored);
}

TEST_F(ChargeShopTest, TheGemLimitRefusesAPurchaseReachingIt)
{
    struct Case {
        unsigned held;
        int product;
        ChargeShop::BuyResult result;
    };
    const Case cases[] = {
        {99999900, 0, ChargeShop::BuyResult::OverLimit},
        {99999899, 0, ChargeShop::BuyResult::Started},
        {99993100, 4, ChargeShop::BuyResult::OverLimit},
        {99993100, 3, ChargeShop::BuyResult::Started},
    };
    for (const auto& c : cases) {
        pd->setValCharge(c.held);
        auto shop = openShop();
        ASSERT_TRUE(listShown(shop.get()));
        EXPECT_EQ(shop->buy(c.product), c.result) << c.held << " + product " << c.product;
        EXPECT_EQ(shop->getIsBusy(), c.result == ChargeShop::BuyResult::Started);
        shop->leave();
    }
}

TEST(ChargeShopText, GemCountAndPaymentText)
{
    EXPECT_EQ(ChargeShop::getGemCount("com.example.velorin.gem.1300"), 1300);
    EXPECT_EQ(ChargeShop::getGemCount("gem.1300"), 0);
    EXPECT_EQ(ChargeShop::getGemCount("com.example.velorin.gem."), 0);
    EXPECT_EQ(ChargeShop::getGemCount("com.example.velorin.gem.12x"), 0);

    const std::pair<const char*, const char*> prices[] = {
        {"\xEF\xBF\xA5"
         "1,200",
         "1200"},
        {"\xEF\xBF\xA5"
         "12,000,000",
         "12000,000"},     // only the first comma goes
        {"1,200", "1200"}, // no sign: only the comma goes
        {"\xEF\xBF\xA5"
         "600",
         "600"},
        {"$0.99", "$0.99"},
        {"", ""},
        {"\xEF\xBF", "\xEF\xBF"}, // a cut sign is not erased past the end
    };
    for (const auto& [price, payment] : prices)
        EXPECT_EQ(ChargeShop::getPaymentText(price), payment) << price;
}

} // namespace
