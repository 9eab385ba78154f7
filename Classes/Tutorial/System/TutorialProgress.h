#pragma once

// Where a player stands in the tutorial, read from the completed steps alone. The title's route
// and every tutorial screen ask this one reader, so a save that failed part-way (the clear count
// and the steps are written by separate requests) can never send the title one way and the
// screen another. The clear count of stage 1 only numbers the quests; when it disagrees with
// the steps the reader logs it and follows the steps.

#include "System/HbdPlaydataRecords.h"

#include <vector>

class Playdata;

enum class ETutorialPlace {
    Prologue,   // step 1 missing: the picture show and the prologue battle
    HomeFirst,  // 2: the first visit of the tutorial home
    Quest2,     // 3: quest selection, tutorial quest 2 and its result
    HomeSecond, // 4
    Quest3,     // 5: quest selection, tutorial quest 3 and its result
    HomeThird,  // 6: the talk that leads to the blacksmith (and the blacksmith itself)
    HomeFourth, // 7: the gem talk that leads to the tavern
    Bar,        // 8: the tavern
    HomeFifth,  // 9: the gifts, then the normal home
    Finished,   // 10 or 13 done, or all of 1 to 9
};

struct STutorialProgress {
    ETutorialPlace place = ETutorialPlace::Finished;
    int firstMissing = 0; // the first of steps 1 to 9 not done; 0 when finished

    // The tutorial home's phase 1 to 5; 0 where the next screen is not the tutorial home.
    int homePhase() const;
    // The tutorial quest the place plays (1 the prologue battle, 2, 3); 0 for none.
    int questId() const;
    // The script of the tutorial quest scene: 1 the prologue, 2 quest 2, 3 quest 3; 0 for none.
    int script() const;
    // The clear count of stage 1 that goes with the place (0 to 3).
    int stage() const;
    bool finished() const { return place == ETutorialPlace::Finished; }
};

STutorialProgress tutorialProgress(const Playdata& playdata);
// The same from a list of the steps done, in any order.
STutorialProgress tutorialProgressOf(const std::vector<ETutorial>& done);

// How the tutorial quest scene starts, by the steps done. The prologue (step 1 not done) always
// builds its own record and saves with the prologue save, whatever the clear count says, so a
// prologue resumed after a save that failed part-way plays and saves again; quests 2 and 3 play
// the record the quest selection made.
struct STutorialQuestStart {
    int script = 0;   // 1 the prologue battle, 2 quest 2, 3 quest 3; 0: nothing to play
    int saveMode = 0; // ESaveMode
};

// Builds the prologue record where the prologue is due; script 0 (and a log line) when the
// record a tutorial quest needs is missing or is another quest's, or no tutorial quest is due.
STutorialQuestStart startTutorialQuest(Playdata& playdata);

// The device's own mark of a finished tutorial, kept in the engine's key-value store.
inline constexpr const char* kCompFirstTutorialKey = "CompFirstTutorial";
bool isFirstTutorialDone();
// Sets the mark and writes the store at once.
void markFirstTutorialDone();
