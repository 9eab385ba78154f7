// Roads 2 and 3 end to end on the real screens against the local game server, after road 1 has
// brought a player who finished the tutorial home: the first open quest cleared and its result
// walked through; and, on a device the server seeds with a weak party, the newest open quest lost
// to a wipe-out and retired.

#include "roads/RoadFixture.h"

#include "driver/RoadQuest.h"

#include "System/HbdPlaydataQuest.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleWorldInfo.h"

#include "engine/Director.h"

#include <algorithm>

namespace {

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Home's start requests on every visit.
const std::vector<std::string> kHomeVisit = {"/user/punitive/get", "/notice/list", "/present/list", "/rental/new"};
// The first visit after road 1 also opens the unread notices and the friend requests.
const std::vector<std::string> kHomeNews = {"/notice/list", "/friend/list", "/friend/list"};
const std::vector<std::string> kQuestStart = {"/event/list", "/friend/attendant", "/bar/deck/choice", "/log/start"};
const std::vector<std::string> kClearReport = {"/result/point2user", "/result/point2friend", "/friend/list",
                                               "/friend/list", "/result/save"};

} // namespace

class RoadQuestTest : public RoadFixture {
protected:
    bool finishedTutorial() const override { return true; }

    void SetUp() override
    {
        RoadFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        playRoad("SceneHome");
        m_Server->clearRequests();
        recordScreens();
    }

    // The player's figures a road changes.
    struct SFigures {
        unsigned gold = 0;
        unsigned gems = 0;
        int stamina = 0;
        int partyExp = 0;
        int cleared = 0;

        static SFigures now()
        {
            SFigures f{pd()->getValGold(), pd()->getValCharge(), pd()->getValStamina(), 0, pd()->getQuestClearNum(1)};
            for (int slot = 0; slot < 3; ++slot)
                if (const SPlaydataHero* hero = pd()->getDataPartyHero(slot))
                    f.partyExp += hero->exp;
            return f;
        }
    };

    static int staminaCost(int quest)
    {
        const velorinengine::SQuestInfo* info = velorinengine::VleIF::getInstance()->getQuestInfo(quest);
        return info != nullptr ? info->stamina : -1;
    }

    driver::RoadQuest m_Quest{m_Driver};
};

TEST_F(RoadQuestTest, RoadTwoClearsTheFirstOpenQuestWalksItsResultAndComesHome)
{
    const SFigures before = SFigures::now();

    ASSERT_TRUE(m_Quest.playRoadTwo(driver::roadTwoScript()));

    EXPECT_EQ(m_Server->paths(), joined({kHomeNews, kHomeVisit, kQuestStart, kClearReport, kHomeVisit}));
    EXPECT_EQ(m_Screens, (std::vector<std::string>{"SceneHome", "SceneMission", "SceneGameBasic", "SceneGameResult",
                                                   "SceneHome"}));
    const int quest = m_Quest.getQuestNo();
    ASSERT_GT(quest, 0);
    // Cleared: the next quest opens, the party grew, the score's gold is the server's too.
    const SFigures after = SFigures::now();
    EXPECT_EQ(after.cleared, before.cleared + 1);
    EXPECT_EQ(after.stamina, before.stamina - staminaCost(quest));
    EXPECT_GT(after.partyExp, before.partyExp);
    EXPECT_GT(after.gold, before.gold);
    EXPECT_EQ(after.gems, before.gems);
    const gameserver::User user = serverUser();
    EXPECT_EQ(user.mileage, static_cast<int>(pd()->getValGold()));
    EXPECT_EQ(user.quests.at(quest).status, 2);
    EXPECT_EQ(user.quests.at(quest).clear, 1);
}

// A richer run than the sample's: its score counts up for longer than the result's windows take
// on their own; the road taps the count through, as a player does, and comes home.
TEST_F(RoadQuestTest, ARichRunsLongCountUpIsTappedThroughToHome)
{
    const driver::SQuestScript script = driver::roadTwoScript();
    ASSERT_TRUE(m_Quest.toIdleHome());
    ASSERT_TRUE(m_Quest.toQuestQuestion());
    ASSERT_TRUE(m_Quest.toQuestScene(script));
    ASSERT_EQ(m_Quest.playQuest(script), driver::RoadQuest::QuestEnd::Cleared);
    SPlaydataQuest* run = pd()->getDataQuest();
    ASSERT_NE(run, nullptr);
    run->coin += driver::RoadQuest::kResultFrames / 10; // 10 gold a coin: the count alone takes longer
    const unsigned before = pd()->getValGold();
    ASSERT_TRUE(m_Quest.clearResultToHome());
    EXPECT_EQ(m_Driver.screenName(), "SceneHome");
    EXPECT_GT(pd()->getValGold(), before + static_cast<unsigned>(driver::RoadQuest::kResultFrames));
    EXPECT_EQ(serverUser().mileage, static_cast<int>(pd()->getValGold()));
}

// A player who holds a start item meets the help page on the item buttons in the first quest:
// the road taps it away, as a player does, and clears; the step is reported with the result.
TEST_F(RoadQuestTest, APlayerHoldingAStartItemTapsItsHelpPageAwayAndClears)
{
    static constexpr int kCoinCharm = 27;
    m_Server->withState([](gameserver::Seed&, std::map<std::string, gameserver::User>& users) {
        users.at(pd()->getUserUUID()).consumes[kCoinCharm] = 1;
    });
    pd()->setValItemConsum(kCoinCharm, 1);
    ASSERT_FALSE(pd()->isCompTutorial(12));

    ASSERT_TRUE(m_Quest.playRoadTwo(driver::roadTwoScript()));

    EXPECT_TRUE(pd()->isCompTutorial(12));
    const std::vector<std::string> paths = m_Server->paths();
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "/etc/tutorial/save"), 1);
    EXPECT_EQ(m_Driver.screenName(), "SceneHome");
}

class RoadThreeTest : public RoadQuestTest {
protected:
    bool weakParty() const override { return true; }
};

TEST_F(RoadThreeTest, AWeakPartyLosesTheNewestOpenQuestToAWipeOutRetiresAndComesHome)
{
    const SFigures before = SFigures::now();

    ASSERT_TRUE(m_Quest.playRoadThree(driver::roadThreeScript()));

    // The first game-over popup of a player marks its help page read: the retire sends the steps.
    const std::vector<std::string> report = m_Quest.getMetGameOverPopup()
                                                ? std::vector<std::string>{"/result/save", "/etc/tutorial/save"}
                                                : std::vector<std::string>{"/result/save"};
    EXPECT_EQ(m_Server->paths(), joined({kHomeNews, kHomeVisit, kQuestStart, report, kHomeVisit}));
    EXPECT_EQ(m_Screens, (std::vector<std::string>{"SceneHome", "SceneMission", "SceneGameBasic",
                                                   "SceneGameRetireResult", "SceneHome"}));
    const int quest = m_Quest.getQuestNo();
    ASSERT_GT(quest, 0);
    // Lost: nothing credited, the stamina spent, the quest still to clear, the retire on record.
    const SFigures after = SFigures::now();
    EXPECT_EQ(after.cleared, before.cleared);
    EXPECT_EQ(after.stamina, before.stamina - staminaCost(quest));
    EXPECT_EQ(after.partyExp, before.partyExp);
    EXPECT_EQ(after.gold, before.gold);
    EXPECT_EQ(after.gems, before.gems);
    const gameserver::User user = serverUser();
    EXPECT_EQ(user.mileage, static_cast<int>(before.gold));
    EXPECT_NE(user.quests.at(quest).status, 2);
    EXPECT_EQ(user.quests.at(quest).retire, 1);
}

// From the tenth quest on, the quest buttons' and marks' tags (a base plus the position) meet the
// party window's back and start menus: the road's lookups stay inside their own layers.
TEST_F(RoadQuestTest, AStageOfMoreThanTenQuestsStartsItsNewestQuest)
{
    auto* stage = const_cast<velorinengine::SStageInfo*>(velorinengine::VleIF::getInstance()->getStageInfo(1));
    ASSERT_NE(stage, nullptr);
    for (int quest : {9, 10, 11, 12, 1, 2, 3, 4})
        stage->quests.push_back(quest);
    ASSERT_GE(stage->quests.size(), 16u);
    pd()->setClearQuest(1, 14);
    ASSERT_TRUE(m_Quest.toQuestQuestion(driver::RoadQuest::kNewestQuest));
    ASSERT_TRUE(m_Quest.toQuestScene(driver::roadTwoScript()));
    EXPECT_EQ(m_Driver.screenName(), "SceneGameBasic");
    EXPECT_EQ(pd()->getDataQuest()->questId, m_Quest.getQuestNo());
}
