// Where the tutorial resumes, from the steps done alone.

#include "Tutorial/System/TutorialProgress.h"

#include "System/HbdPlaydata.h"
#include "support/FreshState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using velorin::ETutorialPlace;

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
        const velorin::STutorialProgress progress = velorin::tutorialProgressOf(c.done);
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
    const velorin::STutorialProgress progress = velorin::tutorialProgress(*playdata);
    EXPECT_EQ(progress.place, ETutorialPlace::Quest2);
    EXPECT_EQ(progress.questId(), 2);
}

} // namespace
