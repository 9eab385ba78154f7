// From the idle home to the quest scene on the real screens against the local game server: the
// quest tab, the first open quest, its detail, yes, a helper, the party, start.

#include "Scene/HomeMissionFixture.h"

#include "System/HbdPlaydataQuest.h"
#include "System/Network/HbdNetCom.h"
#include "VelorinEngine/VleIF.h"

using namespace velorin;

class HomeToQuestRoadTest : public HomeMissionFixture {};

TEST_F(HomeToQuestRoadTest, HomeQuestTabQuestHelperPartyStartReachTheQuestScene)
{
    SceneHome* home = startHome();
    ASSERT_NE(home, nullptr);
    const std::vector<std::string> homePaths = {"/user/punitive/get", "/notice/list", "/present/list", "/rental/new"};
    EXPECT_EQ(m_Driver.serverPaths(), homePaths);
    EXPECT_NE(findOnScreen(SceneHome::kSideMenu), nullptr);
    m_Server->clearRequests();

    const int staminaBefore = pd->getValStamina();
    SceneMission* mission = goToQuestQuestion();
    ASSERT_NE(mission, nullptr);
    const int quest = mission->getQuestNo();
    ASSERT_GT(quest, 0);
    ASSERT_TRUE(m_QuestWalk.toPartyConfirmation());
    ASSERT_TRUE(m_QuestWalk.start());

    const std::vector<std::string> missionPaths = {"/event/list", "/friend/attendant", "/bar/deck/choice",
                                                   "/log/start"};
    EXPECT_EQ(m_Driver.serverPaths(), missionPaths);
    ASSERT_NE(pd->getDataQuest(), nullptr);
    EXPECT_EQ(pd->getDataQuest()->questId, quest);
    const velorinengine::SQuestInfo* info = velorinengine::VleIF::getInstance()->getQuestInfo(quest);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(pd->getValStamina(), staminaBefore - info->stamina);
}
