// Road 5's leg through the other menu, end to end on the real screens against the local game
// server, after road 1 has brought a player who finished the tutorial home: the other tab, the
// volumes, the three books, the credits, the three web pages, a gift code and home again.

#include "roads/RoadFixture.h"

#include "driver/RoadOther.h"
#include "driver/RoadQuest.h"

#include "engine/Director.h"
#include "engine/WebView.h"

class RoadOtherTest : public RoadFixture {
protected:
    bool finishedTutorial() const override { return true; }

    void SetUp() override
    {
        RoadFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        playRoad("SceneHome");
        ASSERT_TRUE(m_quest.toIdleHome());
        m_server->clearRequests();
        recordScreens();
    }

    driver::RoadQuest m_quest{m_driver};
    driver::RoadOther m_other{m_driver};
};

TEST_F(RoadOtherTest, TheOtherMenuLegUsesEveryWindowOnceAndComesHome)
{
    Playdata* pd = Playdata::getInstance();
    size_t presents = 0;
    m_server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        presents = users.at(pd->getUserUUID()).presents.size();
    });

    ASSERT_TRUE(m_other.playOtherMenu());
    ASSERT_TRUE(m_quest.toIdleHome());

    EXPECT_EQ(m_screens, (std::vector<std::string>{"SceneHome", "SceneOther", "SceneHome"}));
    // The gift code is the leg's one request; the home's start requests follow on the way back.
    EXPECT_EQ(m_server->paths(), (std::vector<std::string>{"/giftcode/receive", "/user/punitive/get", "/notice/list",
                                                           "/present/list", "/rental/new"}));
    EXPECT_TRUE(m_other.getGiftReceived());
    EXPECT_EQ(pd->getBgmVol(), 40);
    EXPECT_EQ(pd->getSeVol(), 70);
    EXPECT_TRUE(engine::WebView::openViews().empty());
    // The present waits in the gift box, and the home's list shows it.
    m_server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        const auto& box = users.at(pd->getUserUUID()).presents;
        ASSERT_EQ(box.size(), presents + 1);
        EXPECT_EQ(box.back().gem, 50);
    });
    EXPECT_EQ(NetCom::getInstance()->getGiftData().size(), presents + 1);
}
