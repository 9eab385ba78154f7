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

    driver::RoadOther m_other{m_driver};
    driver::RoadHome m_home{m_driver};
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

TEST_F(RoadOtherTest, TheHomeLegReceivesAPresentAndRentsAHero)
{
    Playdata* pd = Playdata::getInstance();
    ASSERT_TRUE(m_other.playOtherMenu());
    ASSERT_TRUE(m_quest.toIdleHome());
    const size_t gifts = NetCom::getInstance()->getGiftData().size();
    const int heroes = pd->getHeroNum();
    m_server->clearRequests();

    ASSERT_TRUE(m_home.playGiftsAndRentals());

    // The gift box with each new present's detail, one receipt, the box again with the details of
    // the rest; the rental list, one rental; home's checks after each list.
    std::vector<std::string> expected = {"/present/list"};
    expected.insert(expected.end(), gifts, "/present/detail");
    expected.insert(expected.end(), {"/present/receive", "/present/list"});
    expected.insert(expected.end(), gifts - 1, "/present/detail");
    for (const char* path : {"/user/punitive/get", "/notice/list", "/present/list", "/rental/new", "/rental/list",
                             "/rental/start", "/user/punitive/get", "/notice/list", "/present/list", "/rental/new"})
        expected.push_back(path);
    EXPECT_EQ(m_server->paths(), expected);
    EXPECT_EQ(m_home.getGiftsReceived(), 1);
    EXPECT_TRUE(m_home.getRented());
    EXPECT_EQ(pd->getHeroNum(), heroes + 1);
    EXPECT_EQ(NetCom::getInstance()->getGiftData().size(), gifts - 1);
    m_server->withState([&](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        EXPECT_EQ(static_cast<int>(users.at(pd->getUserUUID()).heroes.size()), pd->getHeroNum());
    });
}
