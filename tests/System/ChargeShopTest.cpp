// The money path of the gem shop against the desktop store and the local game server: every
// store answer, charge logs that fail, are dropped or lose their answer, a restart between the
// credit and the log, and answers that come after the shop has gone.

#include "System/GemProducts.h"
#include "System/HbdChargeLog.h"
#include "System/HbdChargeShop.h"
#include "System/HbdCommnUtility.h"
#include "System/Network/NetComFixture.h"

#include "engine/MainQueue.h"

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
        m_server->clearRequests();
        m_startGems = serverGems();
        ASSERT_EQ(pd->getValCharge(), static_cast<unsigned>(m_startGems));
    }

    DesktopStore& store() { return m_activity->store(); }

    int serverGems()
    {
        int gems = 0;
        m_server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
            gems = users.begin()->second.gem;
        });
        return gems;
    }

    int chargeLogsSeen() const
    {
        int count = 0;
        for (const auto& path : m_server->paths())
            count += path == "/charge_log/charge" ? 1 : 0;
        return count;
    }

    // A shop the way its opener holds it: the payment callback keeps the purchase for the log.
    std::unique_ptr<ChargeShop> openShop(int storeAnswerFrames = ChargeShop::kStoreAnswerFrames)
    {
        return std::make_unique<ChargeShop>(
            [this](const SPaymentInfo& info) {
                m_payments.push_back(info);
                ChargeLogSender::keep(info, kShopKind);
            },
            [this](bool busy) { m_busyCalls.push_back(busy); }, storeAnswerFrames);
    }

    // One frame: answers come in, then the shop and the opener's log step run.
    ChargeLogSender::Outcome frame(ChargeShop* shop)
    {
        engine::MainQueue::shared().drain();
        if (shop != nullptr)
            shop->update();
        m_lastOutcome = m_sender.step();
        return m_lastOutcome;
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
            if (frame(shop) == ChargeLogSender::Outcome::Done)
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
        net->setServerUrl(m_server->baseUrl());
        engine::HttpClient::getInstance()->setSynchronousDelivery(true);
        m_sender = ChargeLogSender();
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

    int m_startGems = 0;
    ChargeLogSender m_sender;
    ChargeLogSender::Outcome m_lastOutcome = ChargeLogSender::Outcome::Done;
    std::vector<SPaymentInfo> m_payments;
    std::vector<bool> m_busyCalls;
};

TEST_F(ChargeShopTest, ProductsAreAskedOneAtATimeInOrder)
{
    auto shop = openShop();
    frame(shop.get());
    EXPECT_EQ(m_activity->purchaseQueries().size(), 1u);
    ASSERT_TRUE(listShown(shop.get()));
    ASSERT_EQ(shop->getProducts().size(), kIds.size());
    for (size_t i = 0; i < kIds.size(); ++i) {
        EXPECT_EQ(shop->getProducts()[i].sku, kIds[i]);
        EXPECT_EQ(shop->getProducts()[i].price, gemtest::prices()[i]);
    }
    EXPECT_FALSE(shop->getIsBusy());
    EXPECT_TRUE(m_busyCalls.empty());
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
         [this] { m_server->script("/charge_log/charge", once(WallClockAnswer::Kind::HttpError)); },
         1,
         nullptr,
         600,
         600,
         {"600", "600"},
         true},
        {"charge log answered unreadably once",
         [this] { m_server->script("/charge_log/charge", once(WallClockAnswer::Kind::Malformed)); },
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
         [this] { m_server->script("/charge_log/charge", once(WallClockAnswer::Kind::AppliedThenLost)); },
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
            m_payments.clear();
            m_sender = ChargeLogSender();
            SetUp();
        }
        if (row.script)
            row.script();
        auto shop = openShop();
        ASSERT_TRUE(listShown(shop.get()));
        m_busyCalls.clear();
        ASSERT_EQ(shop->buy(row.buy), ChargeShop::BuyResult::Started);
        EXPECT_TRUE(shop->getIsBusy());
        EXPECT_EQ(shop->buy(0), ChargeShop::BuyResult::Ignored) << "a second buy while one is pending";

        for (int i = 0; i < 10 && shop->isPurchasePending(); ++i) {
            engine::MainQueue::shared().drain();
            shop->update();
        }
        EXPECT_FALSE(shop->isPurchasePending());
        EXPECT_FALSE(shop->getIsBusy()) << "every store answer lets the player leave";
        EXPECT_EQ(m_busyCalls, (std::vector<bool>{true, false}));
        EXPECT_EQ(static_cast<int>(pd->getValCharge()), m_startGems + row.gemsCredited);
        EXPECT_EQ(m_payments.size(), row.gemsCredited > 0 ? 1u : 0u);

        if (row.afterStoreAnswer) {
            shop->leave();
            shop.reset();
            row.afterStoreAnswer();
        }
        EXPECT_TRUE(deliverLogs(shop.get())) << "the opener's later steps deliver the log";
        EXPECT_TRUE(pd->getPendingChargeLogs().empty());

        std::vector<std::string> payments;
        for (const auto& request : m_server->requests()) {
            if (request.path == "/charge_log/charge") {
                const auto at = request.jsonData.find("\"payment\":\"") + 11;
                payments.push_back(request.jsonData.substr(at, request.jsonData.find('"', at) - at));
                EXPECT_NE(request.jsonData.find("\"kind\":\"5\""), std::string::npos);
            }
        }
        EXPECT_EQ(payments, row.payments);
        EXPECT_EQ(serverGems(), m_startGems + row.gemsApplied);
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
    EXPECT_EQ(m_sender.step(), ChargeLogSender::Outcome::Waiting);
    EXPECT_FALSE(m_sender.isSent());
    EXPECT_TRUE(deliverLogs(nullptr));
    EXPECT_EQ(m_server->paths(), (std::vector<std::string>{"/user/get", "/charge_log/charge"}));
    EXPECT_EQ(serverGems(), m_startGems + 600);
}

TEST_F(ChargeShopTest, ALogWithoutLogInFailsAndStaysKept)
{
    ChargeLogSender::keep({"120", "100"}, kShopKind);
    restart(false); // the document carries the log across; no log-in yet
    EXPECT_EQ(m_sender.step(), ChargeLogSender::Outcome::Failed);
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
    m_busyCalls.clear();
    ASSERT_EQ(shop->buy(1), ChargeShop::BuyResult::Started);
    runFrames(shop.get(), 12);
    EXPECT_FALSE(shop->getIsBusy());
    EXPECT_TRUE(shop->isPurchasePending());
    EXPECT_EQ(shop->buy(0), ChargeShop::BuyResult::Ignored);
    runFrames(shop.get(), 25);
    EXPECT_EQ(m_payments.size(), 1u);
    EXPECT_TRUE(deliverLogs(shop.get()));
    EXPECT_EQ(static_cast<int>(pd->getValCharge()), m_startGems + 600);
    EXPECT_EQ(serverGems(), m_startGems + 600);
    EXPECT_EQ(m_busyCalls, (std::vector<bool>{true, false}));
}

TEST_F(ChargeShopTest, APurchaseAnsweredAfterTheShopClosedReachesNobody)
{
    store().script(DesktopStore::Operation::Purchase, DesktopStore::success().after(30));
    auto shop = openShop(10);
    ASSERT_TRUE(listShown(shop.get()));
    ASSERT_EQ(shop->buy(1), ChargeShop::BuyResult::Started);
    runFrames(shop.get(), 12);
    shop->leave(); // the back button works again
    shop.reset();
    runFrames(nullptr, 40);
    // The store charged, but nothing of this run can credit it (see README).
    EXPECT_EQ(store().purchases(), (std::vector<std::string>{kIds[1]}));
    EXPECT_EQ(static_cast<int>(pd->getValCharge()), m_startGems);
    EXPECT_EQ(serverGems(), m_startGems);
    EXPECT_EQ(chargeLogsSeen(), 0);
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
    EXPECT_EQ(static_cast<int>(pd->getValCharge()), m_startGems + 100);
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
    EXPECT_EQ(m_payments.size(), 1u);
    EXPECT_EQ(serverGems(), m_startGems + 1300);
    EXPECT_EQ(static_cast<int>(pd->getValCharge()), m_startGems + 1300);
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
