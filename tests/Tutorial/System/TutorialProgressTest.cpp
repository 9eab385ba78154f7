// Where the tutorial resumes, from the steps done alone.

#include "Tutorial/System/TutorialProgress.h"

#include "System/HbdPlaydata.h"
#include "System/HbdSceneBaseTypes.h"
#include "support/FreshState.h"

#include "engine/UserDefault.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<ETutorial> steps(std::initializer_list<int> ids)
{
    std::vector<ETutorial> list;
    for (int id : ids)
        list.push_back(static_cast<ETutorial>(id));
    return list;
}

TEST(TutorialProgressTest, TheFirstMissingStepGivesThePlaceItsPhaseQuestAndStage)
{
    const struct Case {
        std::vector<ETutorial> done;
        ETutorialPlace place;
        int homePhase;
        int questId;
        int stage;
    } cases[] = {
        {steps({}), ETutorialPlace::Prologue, 0, 1, 0},
        {steps({1}), ETutorialPlace::HomeFirst, 1, 0, 1},
        {steps({2, 1}), ETutorialPlace::Quest2, 0, 2, 1},
        {steps({1, 2, 3}), ETutorialPlace::HomeSecond, 2, 0, 2},
        {steps({1, 2, 3, 4}), ETutorialPlace::Quest3, 0, 3, 2},
        {steps({1, 2, 3, 4, 5}), ETutorialPlace::HomeThird, 3, 0, 3},
        {steps({1, 2, 3, 4, 5, 6}), ETutorialPlace::HomeFourth, 4, 0, 3},
        {steps({1, 2, 3, 4, 5, 6, 7}), ETutorialPlace::Bar, 0, 0, 3},
        {steps({8, 7, 6, 5, 4, 3, 2, 1}), ETutorialPlace::HomeFifth, 5, 0, 3},
        {steps({1, 2, 3, 4, 5, 6, 7, 8, 9}), ETutorialPlace::Finished, 0, 0, 3},
        {steps({13}), ETutorialPlace::Finished, 0, 0, 3},
        {steps({10}), ETutorialPlace::Finished, 0, 0, 3},
        // Steps marked in a normal quest say nothing of the chain.
        {steps({11, 12}), ETutorialPlace::Prologue, 0, 1, 0},
        {steps({1, 3, 4}), ETutorialPlace::HomeFirst, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.done));
        const STutorialProgress progress = tutorialProgressOf(c.done);
        EXPECT_EQ(progress.place, c.place);
        EXPECT_EQ(progress.homePhase(), c.homePhase);
        EXPECT_EQ(progress.questId(), c.questId);
        EXPECT_EQ(progress.stage(), c.stage);
    }
}

class TutorialProgressPlaydataTest : public testing_support::FreshStateTest {};

// A save that wrote the cleared quest but failed before the steps leaves the clear count ahead:
// the steps decide, so the title and the screens resume at the same place.
TEST_F(TutorialProgressPlaydataTest, AClearCountAheadOfTheStepsIsOverruledByTheSteps)
{
    Playdata* playdata = Playdata::getInstance();
    playdata->compTutorial(1);
    playdata->compTutorial(2);
    playdata->setClearQuest(1, 2);
    const STutorialProgress progress = tutorialProgress(*playdata);
    EXPECT_EQ(progress.place, ETutorialPlace::Quest2);
    EXPECT_EQ(progress.questId(), 2);
}

// The tutorial quest scene's start by the steps done: the prologue builds its own record and
// saves with the prologue save whatever the clear count and the record left behind say; quests 2
// and 3 need the record the quest selection made.
TEST_F(TutorialProgressPlaydataTest, TheTutorialQuestStartsFromTheStepsAndNeverReadsAMissingRecord)
{
    const struct Case {
        const char* what;
        std::vector<int> done;
        int clearCount;
        int recordQuest; // 0: no record
        int script;
        int saveMode;
        int questAfter; // the record's quest afterwards, 0 for none
    } cases[] = {
        {"a new player", {}, 0, 0, 1, SaveModePrologue, 1},
        {"a fresh process after a save that cleared quest 1 only", {}, 1, 0, 1, SaveModePrologue, 1},
        {"the same process, a record of another quest left", {}, 1, 2, 1, SaveModePrologue, 1},
        {"quest 2 from its selection", {1, 2}, 1, 2, 2, SaveModeTutorial, 2},
        {"quest 3 with a clear count behind", {1, 2, 3, 4}, 1, 3, 3, SaveModeTutorial, 3},
        {"quest 2 due, no record", {1, 2}, 1, 0, 0, SaveModeNormal, 0},
        {"quest 2 due, quest 3's record", {1, 2}, 1, 3, 0, SaveModeNormal, 3},
        {"the home is due", {1}, 1, 0, 0, SaveModeNormal, 0},
        {"finished", {13}, 3, 0, 0, SaveModeNormal, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::resetEverything();
        Playdata* playdata = Playdata::getInstance();
        for (int id : c.done)
            playdata->compTutorial(id);
        playdata->setClearQuest(1, c.clearCount);
        if (c.recordQuest > 0)
            playdata->initDataQuest(c.recordQuest, {});
        const STutorialQuestStart start = startTutorialQuest(*playdata);
        EXPECT_EQ(start.script, c.script);
        EXPECT_EQ(start.saveMode, c.saveMode);
        const SPlaydataQuest* record = playdata->getDataQuest();
        EXPECT_EQ(record != nullptr ? record->questId : 0, c.questAfter);
        if (c.script == 1) {
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->heroes.size(), 4u);
        }
    }
}

TEST_F(TutorialProgressPlaydataTest, TheDeviceMarkIsWrittenAtOnce)
{
    engine::UserDefault::shared().reset();
    EXPECT_FALSE(isFirstTutorialDone());
    markFirstTutorialDone();
    EXPECT_TRUE(isFirstTutorialDone());
    // Written to the store's file, not only kept in memory.
    engine::UserDefault::shared().reload();
    EXPECT_TRUE(engine::UserDefault::shared().getBool(kCompFirstTutorialKey, false));
}

} // namespace
