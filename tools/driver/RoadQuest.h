#pragma once

// Roads 2 and 3 as a finger plays them, from the home screen that road 1 arrives at, for the road
// tests and the headless runner alike.
//
// Road 2: home (its news windows put away), the quest tab, the first open quest, its story and
// detail, yes, a helper, the party, start; the quest played to its clear from a seed and a touch
// script; the clear result's windows; back home.
// Road 3: the same way into the newest open quest with a party too weak for it (a device the
// local game server seeds weak), played to the wipe-out; the game-over popup (help page, the
// revival declined, the retire accepted) where the quest scene opens one; the retire result; home.
//
// A run is replayable: the gameplay streams are seeded on a whole second of the frame clock just
// before the start button, so the same seed and touches give the same quest whatever came before.
//
// Each step fails through the driver's sink (the screen, its sequence and step) when the screen
// does not get where a finger expects it within its frame cap.

#include "driver/QuestWalk.h"
#include "driver/ScreenDriver.h"

#include "System/HbdQuestReplay.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace driver {

// How a quest is played: the gameplay random streams are seeded just before the start button
// is tapped, and the touches (frames counted from the quest scene's first frame) steer the party.
struct SQuestScript {
    uint64_t seed = 1;
    std::vector<SQuestTouch> touches;
    int frameCap = 120000;
};

class RoadQuest {
public:
    static constexpr int kScreenFrames = QuestWalk::kScreenFrames;
    // The result screens' windows and reveals (a few seconds each); a count-up adds its own
    // length, which the data decides (the clear result counts its gold up one a frame).
    static constexpr int kResultFrames = 6000;

    // Where the run left the quest scene.
    enum class QuestEnd { None, Cleared, WipedOut };

    explicit RoadQuest(ScreenDriver& driver) : m_Driver(driver) {}

    // Until home idles, its start requests done: an unread notice list and the friend requests
    // popup are closed by their back buttons.
    bool toIdleHome();
    // From the idle home: the quest tab, the quest at the stage position (or the first or the
    // newest open one), its story pages tapped through, up to the detail's question.
    static constexpr int kFirstOpenQuest = QuestWalk::kFirstOpenQuest;
    static constexpr int kNewestQuest = QuestWalk::kNewestQuest;
    bool toQuestQuestion(int position = kFirstOpenQuest);
    // Yes, the first helper, then the party's start, with the script's seed in place.
    bool toQuestScene(const SQuestScript& script);
    // Plays the quest scene until it hands over: the clear result, or the party down.
    QuestEnd playQuest(const SQuestScript& script);
    // The clear result's windows, the friend request to the helper accepted, the home button.
    bool clearResultToHome();
    // The game-over popup: its help page, the revival declined and the retire accepted, up to the
    // retire result. A quest scene without the popup goes to the retire result by itself.
    bool gameOverToRetireResult();
    bool retireResultToHome();

    bool playRoadTwo(const SQuestScript& script);
    bool playRoadThree(const SQuestScript& script);

    int getQuestNo() const { return m_QuestNo; }
    int getQuestFrames() const { return m_QuestFrames; }
    // Whether the last wipe-out opened the game-over popup (the quest scene may go straight on).
    bool getMetGameOverPopup() const { return m_MetGameOverPopup; }

private:
    // Into the quest at the position, played to the end expected, through its result to home.
    bool playRoad(const SQuestScript& script, int position, QuestEnd expected);
    // The gameplay random streams seeded, on a whole second of the frame clock.
    void startReplayableRun(uint64_t seed);
    using SAsk = ScreenDriver::SAsk;
    bool answerAsks(const std::vector<SAsk>& asks, const std::function<bool()>& done,
                    const std::function<int()>& maxFrames, const std::string& what)
    {
        return m_Driver.answerAsks(asks, done, maxFrames, what);
    }
    bool answerAsks(const std::vector<SAsk>& asks, const std::function<bool()>& done, int maxFrames,
                    const std::string& what)
    {
        return m_Driver.answerAsks(asks, done, maxFrames, what);
    }
    // The yes or no item of the open yes/no popup with the window tag.
    engine::Node* yesNoItem(int windowTag, bool yes) const;
    bool idleAtHome() const;

    ScreenDriver& m_Driver;
    int m_QuestNo = 0;
    int m_QuestFrames = 0;
    bool m_MetGameOverPopup = false;
};

// The scripts the roads play. The sample party clears the first open quest, and a weak party
// loses the marsh, without a touch; a downward flick (line rotation) is still left out of them,
// as it can crash the run.
SQuestScript roadTwoScript();
SQuestScript roadThreeScript();

} // namespace driver
