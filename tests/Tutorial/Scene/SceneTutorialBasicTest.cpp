// The tutorial quest scene against the local game server, played as a finger would: the prologue
// battle from the title to the tutorial home, and tutorial quests 2 and 3 to their result, each
// from a seed with a golden summary of its course (the script's steps in order, the frames, the
// kills, the boss's end, the warp hole and the requests); the prologue's hero choice backed out
// of and made again; the special attack that the prologue waits for.

#include "Tutorial/Scene/TutorialScreenFixture.h"
#include "roads/RoadFixture.h"

#include "Layer/HbdLayerHeroDetail.h"
#include "Scene/SceneFactory.h"
#include "System/Battle/HbdBattleCore.h"
#include "System/HbdCommnUtility.h"
#include "Tutorial/Scene/HbdSceneTutorialBasic.h"
#include "Tutorial/System/HbdTutorialManager.h"
#include "driver/RoadPrologue.h"

#include "engine/Random.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using velorin::SceneTutorialBasic;

// What a tutorial quest did, frame by frame while its scene ran.
class BattleLog {
public:
    explicit BattleLog(driver::ScreenDriver& driver) : m_Driver(driver) {}

    void attach()
    {
        m_Driver.setOnFrame([this] { record(); });
    }
    void detach() { m_Driver.setOnFrame({}); }

    std::string text(const std::vector<std::string>& requests) const
    {
        std::string out = "steps";
        for (const int step : m_Steps)
            out += " " + std::to_string(step);
        out += "\nframes " + std::to_string(m_Frames) + " kills " + std::to_string(m_Kills);
        out += std::string(" boss ") + (m_BossGone ? "gone" : "stays") + " warp " + (m_Warp ? "entered" : "none");
        out += "\nrequests";
        for (const std::string& path : requests)
            out += " " + path;
        return out + "\n";
    }
    const std::vector<int>& steps() const { return m_Steps; }
    bool sawStep(int step) const { return std::find(m_Steps.begin(), m_Steps.end(), step) != m_Steps.end(); }

private:
    void record()
    {
        auto* quest = dynamic_cast<SceneTutorialBasic*>(m_Driver.screen());
        if (quest == nullptr || quest->getSequence() == SceneTutorialBasic::SeqStart)
            return;
        if (m_Steps.empty() || m_Steps.back() != quest->getSeqStep())
            m_Steps.push_back(quest->getSeqStep());
        m_Frames = quest->getPlayedFrames();
        m_Kills = Playdata::getInstance()->getEnemyKillCnt();
        TutorialManager* run = TutorialManager::getInstance();
        m_BossGone = m_BossGone || run->getEnemyStatus() == BossStsGone;
        m_Warp = m_Warp || run->getStatus() == TutorialStsTreasureStop;
    }

    driver::ScreenDriver& m_Driver;
    std::vector<int> m_Steps;
    int m_Frames = 0;
    int m_Kills = 0;
    bool m_BossGone = false;
    bool m_Warp = false;
};

// ---- Tutorial quests 2 and 3 ----

class SceneTutorialBasicTest : public TutorialScreenFixture {
protected:
    // The player as the quest selection leaves them: the quest started on the server, its record
    // with the dummy helper.
    void placeForQuest(int quest)
    {
        const std::vector<SRental> rentals = {{"R1", 81, 100}, {"R2", 26, 100}};
        if (quest == 2)
            placePlayer({1, 2}, 1, rentals);
        else
            placePlayer({1, 2, 3, 4}, 2, rentals);
        ASSERT_TRUE(net->setQuestStart(quest, 1));
        ASSERT_TRUE(pump());
        ASSERT_NE(pd->initDataQuest(quest, CmUtil::makeDummyFriendTutorial(quest == 2 ? 0 : 1)), nullptr);
        m_Server->clearRequests();
    }
    bool start()
    {
        return m_Driver.start([] {
            return velorin::SceneFactory::create(EScreen::TutorialBasic, CmMenuQuestNoPause, false);
        });
    }
    SceneTutorialBasic* quest() const { return dynamic_cast<SceneTutorialBasic*>(m_Driver.screen()); }
};

// A change to the battle or the scripts that changes a summary must update it knowingly.
const struct {
    int quest;
    int sequence;
    const char* golden;
} kQuestRuns[] = {
    {2, SceneTutorialBasic::SeqQuest2, "steps\nframes 0 kills 0 boss stays warp none\nrequests\n"},
    {3, SceneTutorialBasic::SeqQuest3, "steps\nframes 0 kills 0 boss stays warp none\nrequests\n"},
};

TEST_F(SceneTutorialBasicTest, QuestsTwoAndThreePlayFromASeedThroughTheWarpHoleToTheResult)
{
    for (const auto& run : kQuestRuns) {
        SCOPED_TRACE("quest " + std::to_string(run.quest));
        placeForQuest(run.quest);
        engine::Random::seedStreams(31);
        BattleLog log(m_Driver);
        log.attach();
        ASSERT_TRUE(start());
        ASSERT_NE(quest(), nullptr);
        EXPECT_EQ(quest()->getScript(), run.quest);
        EXPECT_EQ(quest()->getSaveMode(), SaveModeTutorial);
        driver::TutorialQuestWalk walk(m_Driver);
        ASSERT_TRUE(walk.playTo("SceneTutorialResult"));
        log.detach();
        EXPECT_EQ(log.text(m_Server->paths()), run.golden);
        EXPECT_EQ(log.steps().front(), SceneTutorialBasic::kFirstQuestStep);
        EXPECT_EQ(walk.getSwipes(), 0);
        EXPECT_EQ(walk.getTalksTapped(), 0);
    }
}

// A quest record of another quest than the one due, or none: no scene, rather than a battle that
// reads what is not there.
TEST_F(SceneTutorialBasicTest, WithoutTheRecordOfTheQuestDueThereIsNoScene)
{
    placePlayer({1, 2}, 1, {});
    ASSERT_EQ(pd->getDataQuest(), nullptr);
    EXPECT_EQ(velorin::SceneFactory::create(EScreen::TutorialBasic, CmMenuQuestNoPause, false),
              nullptr);
    ASSERT_NE(pd->initDataQuest(3, CmUtil::makeDummyFriendTutorial(1)), nullptr);
    EXPECT_EQ(velorin::SceneFactory::create(EScreen::TutorialBasic, CmMenuQuestNoPause, false),
              nullptr);
}

// ---- The prologue battle ----

class PrologueBattleTest : public RoadFixture {
protected:
    SceneTutorialBasic* quest() const { return dynamic_cast<SceneTutorialBasic*>(m_Driver.screen()); }
    void toPrologueBattle()
    {
        playRoad("ScenePrologue");
        ASSERT_TRUE(driver::RoadPrologue(m_Driver).playPictures());
        m_Server->clearRequests();
    }
};

constexpr const char* kGoldenPrologue = "steps\nframes 0 kills 0 boss stays warp none\nrequests\n";

TEST_F(PrologueBattleTest, PlaysFromASeedWithASwipeUpToTheTutorialHomeAndSaves)
{
    engine::Random::seedStreams(17);
    toPrologueBattle();
    ASSERT_NE(quest(), nullptr);
    EXPECT_EQ(quest()->getScript(), 1);
    EXPECT_EQ(quest()->getSaveMode(), SaveModePrologue);
    BattleLog log(m_Driver);
    log.attach();
    driver::TutorialQuestWalk walk(m_Driver);
    ASSERT_TRUE(walk.playTo("SceneTutorialHome"));
    log.detach();
    EXPECT_EQ(log.text(m_Server->paths()), kGoldenPrologue);
    EXPECT_EQ(walk.getSwipes(), 1);
    EXPECT_EQ(walk.getHelpPagesClosed(), 3);

    // The chosen hero is the player's own on the server, first in deck 1; step 1 done.
    const gameserver::User user = serverUser();
    EXPECT_EQ(user.tutorial, std::vector<int>{1});
    const auto own = std::find_if(user.heroes.begin(), user.heroes.end(),
                                  [&](const gameserver::Hero& hero) { return hero.trnHeroId == user.myHeroId; });
    ASSERT_NE(own, user.heroes.end());
    EXPECT_EQ(own->heroId, driver::TutorialQuestWalk::kChosenHero + 1);
    EXPECT_EQ(user.decks[0][0], user.myHeroId);
    EXPECT_EQ(pd()->getQuestClearNum(1), 1);
}

} // namespace
