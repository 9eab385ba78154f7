// Road 7 on a menu screen: each debug screen used once through touch dispatch, and what the
// server saw of it.
#include "Debug/DebugFixture.h"

#include "driver/RoadDebug.h"

#include "engine/WebView.h"

#include <gtest/gtest.h>

namespace {

class RoadDebugTest : public DebugFixture {};

TEST_F(RoadDebugTest, EachDebugScreenIsUsedOnceAndOnlyTheReadOnlyRequestsAreSent)
{
    const int heroes = pd->getHeroNum();
    const int cleared = pd->getQuestClearNum(1);
    std::vector<std::string> said;
    m_Server->clearRequests();
    ASSERT_TRUE(driver::RoadDebug(m_Driver, [&](const std::string& line) { said.push_back(line); }).play());
    EXPECT_EQ(pd->getHeroNum(), heroes + 1);
    EXPECT_EQ(pd->getQuestClearNum(1), cleared + 1);
    EXPECT_TRUE(pd->isGetEnemy(1001));
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/common/version", "/common/date", "/user/get"}));
    EXPECT_FALSE(velorin::DebugOverlay::isAttached());
    EXPECT_EQ(engine::WebView::closedViews().size(), 1u);
    EXPECT_FALSE(said.empty());
}

} // namespace
