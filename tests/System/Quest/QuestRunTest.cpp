// Whole quests of the sample content played headlessly from a replay record, at the rule
// level: the field is a bare layer, the screen's parts do nothing.

#include "QuestFixture.h"

#include "Scene/HbdSceneGameBasic.h"
#include "System/Character/Enemy/HbdEnemy.h"
#include "System/Character/HbdHero.h"
#include "System/HbdPlaydata.h"
#include "System/HbdQuestReplay.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Layer.h"
#include "engine/Log.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

using questtest::QuestTest;
using velorinengine::VleIF;

class QuestRunTest : public QuestTest {
protected:
    SQuestSummary play(const SQuestReplay& replay)
    {
        QuestReplayRun run;
        EXPECT_TRUE(run.start(replay));
        run.playToEnd();
        return run.summary();
    }
    // The prologue quest with seed 7 and a party of level 30.
    static SQuestReplay prologue()
    {
        SQuestReplay replay;
        replay.seed = 7;
        replay.questId = 1;
        replay.heroLevel = 30;
        return replay;
    }
};

// A change to the rules that changes this summary must update it knowingly.
constexpr const char* kGoldenPrologue = "frames 55175 status 4\n"
                                        "kills 1x101 2x131 101x1\n"
                                        "drops 96 treasure 9\n"
                                        "materials 1x33 2x26 1001x3\n"
                                        "gold 0 coin 0\n"
                                        "exp 14160 14160 14160 14160\n"
                                        "survivors 1 2 3 4\n"
                                        "hp 430 330 257 370\n";

TEST_F(QuestRunTest, SeededPrologueQuestPlaysToTheWarpHoleWithTheGoldenSummary)
{
    const SQuestReplay replay = prologue();
    const SQuestSummary first = play(replay);
    EXPECT_EQ(first.status, QuestStsClear);
    EXPECT_EQ(first.text(), kGoldenPrologue);
    QuestManager::deleteInstance();
    EXPECT_EQ(play(replay).text(), first.text());
}

// The touch script is part of the replay: a drag, a downward flick and an upward flick at fixed
// frames play the same quest again frame for frame (here its first 9,000 frames).
constexpr const char* kGoldenPrologueTouched = "frames 9000 status 2\n"
                                               "kills 1x18 2x16\n"
                                               "drops 18 treasure 2\n"
                                               "materials 1x5 2x5\n"
                                               "gold 0 coin 0\n"
                                               "exp 13173 13173 13173 13173\n"
                                               "survivors 2 3 4 1\n"
                                               "hp 330 280 370 430\n";

TEST_F(QuestRunTest, TouchScriptReplaysWithItsOwnGoldenSummary)
{
    SQuestReplay replay = prologue();
    replay.frameCap = 9000;
    replay.touches.push_back({600, 0, 320, 300});
    for (int i = 1; i <= 10; ++i)
        replay.touches.push_back({600 + i, 1, 320.0f + 10.0f * static_cast<float>(i), 300});
    replay.touches.push_back({611, 2, 420, 300});
    for (const int frame : {2000, 6000}) {
        const float dy = frame == 2000 ? -40.0f : 40.0f; // down: the line turns; up: the special attack
        replay.touches.push_back({frame, 0, 320, 500});
        replay.touches.push_back({frame + 1, 1, 320, 500 + dy});
        replay.touches.push_back({frame + 2, 2, 320, 500 + dy});
    }
    const SQuestSummary summary = play(replay);
    EXPECT_EQ(summary.text(), kGoldenPrologueTouched);
    replay.touches.clear();
    EXPECT_NE(play(replay).text(), summary.text());
}

// Nothing outlives its use on the field: an enemy that died or walked off below it leaves with
// its confusion marker and its skill window, so once the quest is over the field holds the live
// enemies and what belongs to them, however many came and went.
TEST_F(QuestRunTest, FieldAfterAQuestHoldsOnlyTheLiveEnemiesAndTheirMarks)
{
    QuestReplayRun run;
    ASSERT_TRUE(run.start(prologue()));
    run.playToEnd();
    const QuestManager* quest = QuestManager::getInstance();
    ASSERT_EQ(quest->getStatus(), QuestStsClear);
    const std::vector<Enemy*>& live = quest->getEnemies();
    std::set<int> liveTags;
    std::set<const engine::Node*> liveWindows;
    for (const Enemy* enemy : live) {
        liveTags.insert(enemy->getTagIndex());
        liveWindows.insert(enemy->getEnemyDataSkillWinNode());
    }
    int enemies = 0;
    int markers = 0;
    int windows = 0;
    for (const engine::Node* child : run.field()->getChildren()) {
        if (const auto* enemy = dynamic_cast<const Enemy*>(child)) {
            ++enemies;
            EXPECT_NE(std::find(live.begin(), live.end(), enemy), live.end()) << "enemy " << enemy->getTagIndex();
        } else if (child->getDisplayFrameName() == "quest_miss.png") {
            ++markers;
            EXPECT_TRUE(liveTags.count(child->getTag() - Enemy::kMarkerTagBase)) << "marker " << child->getTag();
        } else if (child->getLocalZOrder() == 5999) {
            ++windows;
            EXPECT_TRUE(liveWindows.count(child)) << "skill window";
        }
    }
    EXPECT_EQ(enemies, static_cast<int>(live.size()));
    EXPECT_LE(markers, enemies);
    EXPECT_EQ(windows, enemies);
    // Many more enemies came and went than are left.
    EXPECT_GT(Playdata::getInstance()->getDataQuest()->enemyKillCnt.at(1), 10 * std::max(enemies, 1));
}

// Later quests of the sample content end at the warp hole too. Quest 9's enemies counter with
// an item reaction, which used to leave them standing in their aura: the field never emptied and
// the boss never came.
TEST_F(QuestRunTest, LaterQuestsAlsoReachTheWarpHole)
{
    for (const int questId : {4, 9}) {
        SCOPED_TRACE(questId);
        SQuestReplay replay;
        replay.seed = 11;
        replay.questId = questId;
        replay.heroLevel = 30;
        const SQuestSummary summary = play(replay);
        EXPECT_EQ(summary.status, QuestStsClear);
        EXPECT_LT(summary.frames, replay.frameCap);
        const int boss = VleIF::getInstance()->getQuestInfo(questId)->phases.at(1).boss.no;
        EXPECT_EQ(summary.kills.count(boss) ? summary.kills.at(boss) : 0, 1);
        QuestManager::deleteInstance();
    }
}

TEST_F(QuestRunTest, PartyAtOneHitPointIsWipedOutIntoGameOver)
{
    SQuestReplay replay;
    replay.seed = 3;
    replay.questId = 3;
    replay.heroLevel = 1;
    QuestReplayRun run;
    ASSERT_TRUE(run.start(replay));
    for (Hero* hero : QuestManager::getInstance()->getHeros())
        hero->setNowHitPoint(1 - hero->getNowHitPoint());
    run.playToEnd();
    QuestManager* quest = QuestManager::getInstance();
    EXPECT_EQ(quest->getStatus(), QuestStsGameOver);
    EXPECT_TRUE(quest->isGameOver());
    EXPECT_EQ(quest->getDeadHeroNum(), 4);
    EXPECT_FALSE(quest->getPerfect());
    EXPECT_LT(run.frame(), replay.frameCap);
    // Every dead hero is written into the quest record.
    for (const auto& [id, dead] : Playdata::getInstance()->getDataQuest()->deadFlags)
        EXPECT_TRUE(dead) << id;
}

// A quest whose master data cannot be played makes no quest scene, and the log says why, where
// the run would otherwise wait for a boss or an enemy that never comes.
TEST_F(QuestRunTest, QuestSceneRefusesIncompleteMasterDataWithALoggedReason)
{
    using velorinengine::SPhaseData;
    struct Case {
        const char* reason;
        std::function<void(velorinengine::SQuestInfo&)> breakIt;
    };
    const Case cases[] = {
        {"no phase 1", [](velorinengine::SQuestInfo& q) { q.phases.clear(); }},
        {"has no boss", [](velorinengine::SQuestInfo& q) { q.phases.at(1).boss.no = 0; }},
        {"boss enemy 9999 has no record", [](velorinengine::SQuestInfo& q) { q.phases.at(1).boss.no = 9999; }},
        {"enemy 77 has no record",
         [](velorinengine::SQuestInfo& q) {
             q.phases.at(1).normals.emplace_back();
             q.phases.at(1).normals.back().no = 77;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        VleIF::deleteInstance();
        engine::Log::clearCaptured();
        Playdata::getInstance()->initDataQuestPrologue()->questId = 4;
        c.breakIt(*const_cast<velorinengine::SQuestInfo*>(VleIF::getInstance()->getQuestInfo(4)));
        EXPECT_EQ(velorin::SceneGameBasic::createScene(), nullptr);
        EXPECT_TRUE(engine::Log::contains(c.reason));
        QuestManager::getInstance()->clearQuestManager();
    }
    VleIF::deleteInstance();
    Playdata::getInstance()->initDataQuestPrologue()->questId = 4;
    EXPECT_NE(velorin::SceneGameBasic::createScene(), nullptr);
}

} // namespace
