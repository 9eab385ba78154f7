// Road 5's legs through the other menu and the home, end to end on the real screens against the
// local game server, after road 1 has brought a player who finished the tutorial home: the other
// tab, the volumes, the three books, the credits, the three web pages, a gift code and home again;
// then the home's gift box (the code's present among them) and its rental heroes.

#include "roads/RoadFixture.h"

#include "driver/RoadHome.h"
#include "driver/RoadOther.h"
#include "driver/RoadQuest.h"

#include "engine/Director.h"
#include "engine/WebView.h"

class RoadOtherTest : public RoadFiveFixture {
protected:
    void SetUp() override
    {
        RoadFiveFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        recordScreens();
    }

    driver::RoadOther m_Other{m_Driver};
    driver::RoadHome m_Home{m_Driver};
};

TEST_F(RoadOtherTest, TheOtherMenuLegUsesEveryWindowOnceAndComesHome)
{
    Playdata* pd = Playdata::getInstance();
    size_t presents = 0;
    m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        presents = users.at(pd->getUserUUID()).presents.size();
    });

    ASSERT_TRUE(m_Other.playOtherMenu());
    ASSERT_TRUE(m_Quest.toIdleHome());

    EXPECT_EQ(m_Screens, (std::vector<std::string>{"SceneHome", "SceneOther", "SceneHome"}));
    // The gift code is the leg's one request; the home's start requests follow on the way back.
    EXPECT_EQ(m_Server->paths(), (std::vector<std::string>{"/giftcode/receive", "/user/punitive/get", "/notice/list",
                                                           "/present/list", "/rental/new"}));
    EXPECT_TRUE(m_Other.getGiftReceived());
    EXPECT_EQ(pd->getBgmVol(), 40);
    EXPECT_EQ(pd->getSeVol(), 70);
    EXPECT_TRUE(engine::WebView::openViews().empty());
    // The present waits in the gift box, and the home's list shows it.
    m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        const auto& box = users.at(pd->getUserUUID()).presents;
        ASSERT_EQ(box.size(), presents + 1);
        EXPECT_EQ(box.back().gem, 50);
    });
    EXPECT_EQ(NetCom::getInstance()->getGiftData().size(), presents + 1);
}

TEST_F(RoadOtherTest, TheHomeLegReceivesAPresentAndRentsAHero)
{
    Playdata* pd = Playdata::getInstance();
    ASSERT_TRUE(m_Other.playOtherMenu());
    ASSERT_TRUE(m_Quest.toIdleHome());
    const size_t gifts = NetCom::getInstance()->getGiftData().size();
    const int heroes = pd->getHeroNum();
    m_Server->clearRequests();

    ASSERT_TRUE(m_Home.playGiftsAndRentals());

    // The gift box with each new present's detail, one receipt, the box again with the details of
    // the rest; the rental list, one rental; home's checks after each list.
    std::vector<std::string> expected = {"/present/list"};
    expected.insert(expected.end(), gifts, "/present/detail");
    expected.insert(expected.end(), {"/present/receive", "/present/list"});
    expected.insert(expected.end(), gifts - 1, "/present/detail");
    for (const char* path : {"/user/punitive/get", "/notice/list", "/present/list", "/rental/new", "/rental/list",
                             "/rental/start", "/user/punitive/get", "/notice/list", "/present/list", "/rental/new"})
        expected.push_back(path);
    EXPECT_EQ(m_Server->paths(), expected);
    EXPECT_EQ(m_Home.getGiftsReceived(), 1);
    EXPECT_TRUE(m_Home.getRented());
    EXPECT_EQ(pd->getHeroNum(), heroes + 1);
    EXPECT_EQ(NetCom::getInstance()->getGiftData().size(), gifts - 1);
    m_Server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        EXPECT_EQ(static_cast<int>(users.at(pd->getUserUUID()).heroes.size()), pd->getHeroNum());
    });
}
