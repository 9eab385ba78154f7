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

#include "System/Character/Enemy/HbdEnemy.h"

#include "engine/Random.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using velorin::SceneTutorialBasic;

constexpr int kClearEffectStep = 74;

// What a tutorial quest did, frame by frame while its scene ran.
class BattleLog {
public:
    explicit BattleLog(driver::ScreenDriver& driver) : m_Driver(driver) {}

    void attach()
    {
        m_Driver.setOnFrame([this] { record(); });
    }
    void detach() { m_Driver.setOnFrame({}); }

    std::string text(const driver::TutorialQuestWalk& walk, const std::vector<std::string>& requests) const
    {
        std::string out = "steps";
        for (const int step : m_Steps)
            out += " " + std::to_string(step);
        out += "\nframes " + std::to_string(m_Frames) + " kills " + std::to_string(m_Kills);
        out += std::string(" boss ") + (m_BossGone ? "gone" : "stays") + " warp " + (m_Warp ? "entered" : "none");
        out += "\nhelp pages " + std::to_string(walk.getHelpPagesClosed()) + " talks " +
               std::to_string(walk.getTalksTapped()) + " swipes " + std::to_string(walk.getSwipes()) + " game overs " +
               std::to_string(walk.getGameOvers());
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
        // The battle's length: up to the clear effect, not the hand-over that follows it.
        if (!sawStep(kClearEffectStep))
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
        return m_Driver.start(
            [] { return velorin::SceneFactory::create(EScreen::TutorialBasic, CmMenuQuestNoPause, false); });
    }
    SceneTutorialBasic* quest() const { return dynamic_cast<SceneTutorialBasic*>(m_Driver.screen()); }
};

// A change to the battle or the scripts that changes a summary must update it knowingly.
// Each hero the prologue offers as the player's own plays both quests to their end, each run in
// its own process: a hero of long reach (2) hits the scripted enemies on their walk in, and they
// recover and walk on; a healer (4) in front tries its heal while the party is whole, and the
// battle goes on without it. In most runs the party falls at the boss and is revived free.
struct SQuestRun {
    int quest;
    int ownHero;
    const char* golden;
};

const SQuestRun kQuestRuns[] = {
    {2, 1,
     "steps 51 6 10 9 8 52 53 54 11 55 13 14 66 67 21 68 56 57 58 59 72 74\n"
     "frames 55401 kills 17 boss gone warp entered\n"
     "help pages 7 talks 3 swipes 0 game overs 1\n"
     "requests\n"},
    {2, 2,
     "steps 51 6 10 9 8 52 53 54 11 55 13 14 66 67 21 68 56 57 58 59 72 74\n"
     "frames 52250 kills 16 boss gone warp entered\n"
     "help pages 7 talks 3 swipes 0 game overs 1\n"
     "requests\n"},
    {2, 3,
     "steps 51 6 10 9 8 52 53 54 11 55 13 14 66 67 21 68 56 57 58 59 72 74\n"
     "frames 51802 kills 16 boss gone warp entered\n"
     "help pages 7 talks 3 swipes 0 game overs 1\n"
     "requests\n"},
    {2, 4,
     "steps 51 6 10 9 8 52 53 54 11 55 13 14 66 67 21 68 56 57 58 59 72 74\n"
     "frames 57806 kills 17 boss gone warp entered\n"
     "help pages 7 talks 6 swipes 0 game overs 2\n"
     "requests\n"},
    {3, 1,
     "steps 51 55 63 65 66 21 68 70 71 57 58 59 72 74\n"
     "frames 61557 kills 167 boss gone warp entered\n"
     "help pages 3 talks 3 swipes 0 game overs 1\n"
     "requests\n"},
    {3, 2,
     "steps 51 55 63 65 66 21 68 70 71 57 58 59 72 74\n"
     "frames 57347 kills 220 boss gone warp entered\n"
     "help pages 2 talks 0 swipes 0 game overs 0\n"
     "requests\n"},
    {3, 3,
     "steps 51 55 63 65 66 21 68 70 71 57 58 59 72 74\n"
     "frames 58204 kills 217 boss gone warp entered\n"
     "help pages 2 talks 0 swipes 0 game overs 0\n"
     "requests\n"},
    {3, 4,
     "steps 51 55 63 65 66 21 68 70 71 57 58 59 72 74\n"
     "frames 61239 kills 186 boss gone warp entered\n"
     "help pages 3 talks 3 swipes 0 game overs 1\n"
     "requests\n"},
};

class TutorialQuestRunTest : public SceneTutorialBasicTest, public testing::WithParamInterface<SQuestRun> {};

TEST_P(TutorialQuestRunTest, PlaysFromASeedThroughTheWarpHoleToTheResult)
{
    const SQuestRun& run = GetParam();
    m_OwnHero = run.ownHero;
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
    EXPECT_EQ(log.text(walk, m_Server->paths()), run.golden);
}

INSTANTIATE_TEST_SUITE_P(EachOwnHero, TutorialQuestRunTest, testing::ValuesIn(kQuestRuns),
                         [](const testing::TestParamInfo<SQuestRun>& info) {
                             return "Quest" + std::to_string(info.param.quest) + "OwnHero" +
                                    std::to_string(info.param.ownHero);
                         });

// A step that waits for the scripted enemy to stand still goes on once no enemy is left, as when
// the party beat it on its way in, rather than waiting for ever.
TEST_F(SceneTutorialBasicTest, AStepWaitingForTheScriptedEnemyGoesOnWhenTheEnemyIsGone)
{
    placeForQuest(2);
    ASSERT_TRUE(start());
    driver::TutorialQuestWalk walk(m_Driver);
    ASSERT_TRUE(walk.playUntil(
        [this] { return quest()->getSeqStep() == 6 && !TutorialManager::getInstance()->getEnemies().empty(); },
        "the scripted enemy"));
    m_Driver.step(10);
    EXPECT_EQ(quest()->getSeqStep(), 6) << "it walks in first";
    for (Enemy* enemy : TutorialManager::getInstance()->getEnemies())
        enemy->removeFromParent();
    TutorialManager::getInstance()->clearEnemies();
    ASSERT_TRUE(m_Driver.waitFor<SceneTutorialBasic>(SceneTutorialBasic::SeqQuest2, 10, 2 * 60 + 10));
}

// A quest record of another quest than the one due, or none: no scene, rather than a battle that
// reads what is not there.
TEST_F(SceneTutorialBasicTest, WithoutTheRecordOfTheQuestDueThereIsNoScene)
{
    placePlayer({1, 2}, 1, {});
    ASSERT_EQ(pd->getDataQuest(), nullptr);
    EXPECT_EQ(velorin::SceneFactory::create(EScreen::TutorialBasic, CmMenuQuestNoPause, false), nullptr);
    ASSERT_NE(pd->initDataQuest(3, CmUtil::makeDummyFriendTutorial(1)), nullptr);
    EXPECT_EQ(velorin::SceneFactory::create(EScreen::TutorialBasic, CmMenuQuestNoPause, false), nullptr);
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

constexpr const char* kGoldenPrologue =
    "steps 1 4 5 6 7 8 22 23 25 27 28 14 15 16 17 18 19 20 21 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 "
    "47 48 49 50\n"
    "frames 55313 kills 12 boss gone warp none\n"
    "help pages 3 talks 19 swipes 1 game overs 0\n"
    "requests /user/mod /user/get /rental/possession /result/save //bar/member/add /etc/tutorial/save\n";

// The special attack the prologue waits for is given as a finger gives it, a swipe up once the
// gauge is lit: without it the step holds however long the battle runs. The boss then stands
// untouchable through its talks, the party is brought to 1 HP, a hero is chosen, and the prologue's
// save hands over to the tutorial home.
TEST_F(PrologueBattleTest, PlaysFromASeedThroughTheSpecialAttackSwipedUpAndTheHeroChoiceToTheTutorialHome)
{
    engine::Random::seedStreams(17);
    toPrologueBattle();
    ASSERT_NE(quest(), nullptr);
    EXPECT_EQ(quest()->getScript(), 1);
    EXPECT_EQ(quest()->getSaveMode(), SaveModePrologue);
    BattleLog log(m_Driver);
    log.attach();
    driver::TutorialQuestWalk walk(m_Driver);
    walk.setSwipes(false);
    ASSERT_TRUE(walk.playUntil([this] { return quest()->getSeqStep() == 27 && quest()->getGaugeEffect(); },
                               "the special attack's step"));
    m_Driver.step(600);
    EXPECT_EQ(quest()->getSeqStep(), 27);
    EXPECT_EQ(Playdata::getInstance()->getSpGaugeValue(), 100.0f);
    walk.setSwipes(true);
    ASSERT_TRUE(walk.playUntil([this] { return m_Driver.screenName() == "SceneTutorialHome"; }, "the tutorial home"));
    log.detach();
    EXPECT_EQ(log.text(walk, m_Server->paths()), kGoldenPrologue);
    EXPECT_EQ(walk.getSwipes(), 1);
    EXPECT_EQ(Playdata::getInstance()->getQuestClearNum(1), 1);
    const gameserver::User user = serverUser();
    EXPECT_EQ(std::count(user.tutorial.begin(), user.tutorial.end(), 1), 1) << "the prologue's step, saved once";
    EXPECT_EQ(user.quests.count(1) ? user.quests.at(1).status : 0, 2) << "quest 1 cleared on the server";
}

} // namespace
