// Road 5's tavern leg as the runner plays it: from the idle home into the tavern, the first two
// places of the party swapped, and home again, the decks saved on the way out.

#include "Scene/HomeMissionFixture.h"

#include "driver/RoadTavern.h"

#include <algorithm>

using namespace velorin;

class RoadTavernTest : public HomeMissionFixture {};

TEST_F(RoadTavernTest, TheTavernLegSavesTheSwappedPlacesAndEndsAtHome)
{
    ASSERT_NE(startHome(), nullptr);
    m_Server->clearRequests();
    ASSERT_TRUE(driver::RoadTavern(m_Driver).playDeckEditLeg());
    EXPECT_EQ(m_Driver.screenName(), "SceneHome");
    const std::vector<std::string> paths = m_Server->paths();
    const auto first = std::find(paths.begin(), paths.end(), "//bar/member/add");
    ASSERT_NE(first, paths.end());
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "//bar/member/add") +
                  std::count(paths.begin(), paths.end(), "//bar/member/del"),
              12);
    ASSERT_GE(paths.end() - first, 13);
    EXPECT_EQ(*(first + 12), "/bar/deck/choice") << "the deck choice follows the twelve places";
    m_Server->withState([this](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        EXPECT_EQ(users.at(pd->getUserUUID()).decks[0], (std::array<std::string, 3>{"H2", "H1", "H3"}));
    });
}
