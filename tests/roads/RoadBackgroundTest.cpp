// Roads played with the application sent to the background and back at each screen step that
// waits: each ends where it ends without it, the server sees each request once (a time check's
// date request aside), and every return after the clock ran checks the time with the server.

#include "roads/RoadFixture.h"

#include "driver/RoadBackground.h"
#include "driver/RoadBlacksmithShop.h"

#include "System/HbdCommnUtility.h"

#include <algorithm>

namespace {

using velorin::SceneTitle;

std::vector<std::string> withoutDates(std::vector<std::string> paths)
{
    paths.erase(std::remove(paths.begin(), paths.end(), "/common/date"), paths.end());
    return paths;
}

long dateRequests(const std::vector<std::string>& paths)
{
    return std::count(paths.begin(), paths.end(), "/common/date");
}

class RoadBackgroundTest : public RoadFixture {
protected:
    bool finishedTutorial() const override { return true; }

    void newDevice()
    {
        m_App.reset();
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root);
        newActivity("1.0.0");
    }

    driver::RoadQuest m_Quest{m_Driver};
    driver::RoadBackground m_Away{m_Driver, [this] { return m_App.get(); }};
};

TEST_F(RoadBackgroundTest, RoadOneSentAwayAtEveryWaitingStepEndsHomeWithEachRequestOnce)
{
    playRoad("SceneHome");
    ASSERT_TRUE(m_Quest.toIdleHome());
    const std::vector<std::string> plain = m_Server->paths();
    const long plainDates = dateRequests(plain);

    newDevice();
    m_Away.attach();
    m_Away.beginRoad("road 1");
    playRoad("SceneHome");
    ASSERT_TRUE(m_Quest.toIdleHome());
    m_Away.detach();

    EXPECT_TRUE(m_Away.allPassed());
    const auto& rows = m_Away.rows();
    const auto at = [&rows](const std::string& screen, int sequence) {
        return std::find_if(rows.begin(), rows.end(), [&](const driver::RoadBackground::Row& row) {
            return row.screen == screen && row.sequence == sequence;
        });
    };
    // The title waiting for its start button: before the log-in no clock runs to check.
    const auto start = at("SceneTitle", SceneTitle::SeqPushStart);
    ASSERT_NE(start, rows.end());
    EXPECT_FALSE(start->timeChecked);
    // After the log-in every return checks the time: the loads and the idle home among them.
    ASSERT_NE(at("SceneTitle", SceneTitle::SeqSvrLoad), rows.end());
    EXPECT_TRUE(at("SceneTitle", SceneTitle::SeqSvrLoad)->timeChecked);
    ASSERT_TRUE(std::any_of(rows.begin(), rows.end(), [](const auto& row) { return row.screen == "SceneHome"; }));
    for (const auto& row : rows) {
        if (row.screen == "SceneHome") {
            EXPECT_TRUE(row.timeChecked) << row.sequence << "/" << row.step;
        }
    }
    EXPECT_GT(m_Away.timeChecks(), 2);

    const std::vector<std::string> paths = m_Server->paths();
    EXPECT_EQ(dateRequests(paths), plainDates + m_Away.timeChecks());
    // The same requests in the same order: none went twice, none was lost.
    EXPECT_EQ(withoutDates(paths), withoutDates(plain));
    const gameserver::User user = serverUser();
    EXPECT_EQ(user.gem, static_cast<int>(pd()->getValCharge()));
    EXPECT_EQ(user.mileage, static_cast<int>(pd()->getValGold()));
    EXPECT_GT(NetTime::getInstance()->getTimeSec(), 0);
}

// The shop's leg through the store: sent away while the store's answer is pending, the purchase
// is still bought once, consumed once and logged with the server once.
TEST_F(RoadBackgroundTest, TheStorePurchaseSentAwayWhilePendingIsBoughtAndLoggedOnce)
{
    playRoad("SceneHome");
    ASSERT_TRUE(m_Quest.toIdleHome());
    pd()->setValStamina(pd()->getValStamina() / 2);
    m_Server->clearRequests();
    m_Away.setPendingAnswers([this] { return m_Activity->pendingAnswers(); });
    m_Away.attach();
    m_Away.beginRoad("road 5");
    ASSERT_TRUE(driver::RoadBlacksmithShop(m_Driver).playShopGemsFromHome(&m_Activity->store()));
    m_Away.detach();

    EXPECT_TRUE(m_Away.allPassed());
    EXPECT_TRUE(std::any_of(m_Away.rows().begin(), m_Away.rows().end(),
                            [](const auto& row) { return row.screen == "SceneShop"; }));
    // Sent away while the store's answer to the purchase was still to come.
    EXPECT_TRUE(std::any_of(m_Away.rows().begin(), m_Away.rows().end(), [](const auto& row) {
        return row.outcome.find("the activity's answer kept coming") != std::string::npos;
    }));
    EXPECT_EQ(m_Driver.screenName(), "SceneHome");
    const std::string firstBag = CmUtil::getPurchaseItemName().front();
    EXPECT_EQ(m_Activity->store().purchases(), std::vector<std::string>{firstBag});
    EXPECT_EQ(m_Activity->store().consumptions(), std::vector<std::string>{firstBag});
    EXPECT_TRUE(pd()->getPendingChargeLogs().empty());
    // Each paying request once, a time check's date request between them or not.
    const std::vector<std::string> paths = m_Server->paths();
    for (const char* paying :
         {"/shop/itembox/buy", "/shop/life/recovery", "/shop/gem2mile", "/shop/item/buy", "/charge_log/charge"})
        EXPECT_EQ(std::count(paths.begin(), paths.end(), paying), 1) << paying;
    const gameserver::User user = serverUser();
    EXPECT_EQ(user.gem, static_cast<int>(pd()->getValCharge()));
    EXPECT_EQ(user.mileage, static_cast<int>(pd()->getValGold()));
}

} // namespace
