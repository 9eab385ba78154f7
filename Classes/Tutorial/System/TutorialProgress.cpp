/*
 * Turns the list of completed tutorial steps into one place in the tutorial and, through a fixed
 * table, into the home phase, quest, script and stage that go with it. tutorialProgressOf finds
 * the first step not done; tutorialProgress feeds it the list from the player data.
 * startTutorialQuest builds on that result to decide whether a quest can start and with which save
 * mode. The device's finished mark is kept apart and takes no part in this.
 */
#include "Tutorial/System/TutorialProgress.h"

#include "System/HbdPlaydata.h"
#include "System/HbdSceneBaseTypes.h"
#include "Utility/kputil/KpLog.h"

#include "engine/UserDefault.h"

#include <algorithm>

namespace {

// Either this step or kFinishedByServer ends the tutorial on its own, even when some of steps 1 to
// 9 are missing.
constexpr int kFinishedStep = 10;
constexpr int kFinishedByServer = 13;
constexpr int kLastChainStep = 9;

struct SPlaceRow {
    ETutorialPlace place;
    int homePhase;
    int questId;
    int stage;
};

// By the first missing step, 1 to 9.
constexpr SPlaceRow kPlaces[] = {
    {ETutorialPlace::Prologue, 0, 1, 0},   {ETutorialPlace::HomeFirst, 1, 0, 1}, {ETutorialPlace::Quest2, 0, 2, 1},
    {ETutorialPlace::HomeSecond, 2, 0, 2}, {ETutorialPlace::Quest3, 0, 3, 2},    {ETutorialPlace::HomeThird, 3, 0, 3},
    {ETutorialPlace::HomeFourth, 4, 0, 3}, {ETutorialPlace::Bar, 0, 0, 3},       {ETutorialPlace::HomeFifth, 5, 0, 3},
};

const SPlaceRow* rowOf(const STutorialProgress& progress)
{
    // A finished progress holds firstMissing 0 and so has no row; the getters then use their own
    // fallbacks, 0 for phase and quest but 3 for the stage.
    if (progress.firstMissing < 1 || progress.firstMissing > kLastChainStep)
        return nullptr;
    // Steps count from 1 and rows from 0: step 3 reads row 2, which is Quest2 with quest 2 and
    // stage 1.
    return &kPlaces[progress.firstMissing - 1];
}

} // namespace

int STutorialProgress::homePhase() const
{
    const SPlaceRow* row = rowOf(*this);
    return row ? row->homePhase : 0;
}

int STutorialProgress::questId() const
{
    const SPlaceRow* row = rowOf(*this);
    return row ? row->questId : 0;
}

int STutorialProgress::script() const
{
    return questId();
}

int STutorialProgress::stage() const
{
    const SPlaceRow* row = rowOf(*this);
    return row ? row->stage : 3;
}

STutorialProgress tutorialProgressOf(const std::vector<ETutorial>& done)
{
    auto isDone = [&done](int id) { return std::find(done.begin(), done.end(), id) != done.end(); };
    STutorialProgress progress;
    if (isDone(kFinishedStep) || isDone(kFinishedByServer))
        return progress;
    // The first gap decides, whatever is done after it: with 1, 2 and 4 done the result is step 3.
    for (int step = 1; step <= kLastChainStep; ++step) {
        if (!isDone(step)) {
            progress.firstMissing = step;
            progress.place = kPlaces[step - 1].place;
            return progress;
        }
    }
    return progress;
}

STutorialProgress tutorialProgress(const Playdata& playdata)
{
    STutorialProgress progress = tutorialProgressOf(playdata.getCompTutorialList());
    const int clearCount = playdata.getQuestClearNum(1);
    if (!progress.finished() && clearCount != progress.stage())
        KPLOG("tutorial: the steps done lead to step %d (stage %d) while stage 1 counts %d cleared quests; "
              "following the steps",
              progress.firstMissing, progress.stage(), clearCount);
    return progress;
}

STutorialQuestStart startTutorialQuest(Playdata& playdata)
{
    const STutorialProgress progress = tutorialProgress(playdata);
    STutorialQuestStart start;
    if (progress.place == ETutorialPlace::Prologue) {
        // The prologue leaves before the record check below, because it makes its own record
        // instead of needing a matching one.
        playdata.initDataQuestPrologue();
        start.script = progress.script();
        start.saveMode = SaveModePrologue;
        return start;
    }
    const int quest = progress.questId();
    if (quest == 0) {
        KPLOG("tutorial quest scene: no tutorial quest is due at step %d", progress.firstMissing);
        return start;
    }
    const SPlaydataQuest* record = playdata.getDataQuest();
    // With step 5 missing, for example, the record must hold quest 3; otherwise start goes back
    // with script 0.
    if (record == nullptr || record->questId != quest) {
        KPLOG("tutorial quest scene: quest %d is due but the quest record holds quest %d", quest,
              record != nullptr ? record->questId : 0);
        return start;
    }
    start.script = progress.script();
    start.saveMode = SaveModeTutorial;
    return start;
}

bool isFirstTutorialDone()
{
    return engine::UserDefault::shared().getBool(kCompFirstTutorialKey, false);
}

void markFirstTutorialDone()
{
    engine::UserDefault::shared().setBool(kCompFirstTutorialKey, true);
    engine::UserDefault::shared().flush();
}
