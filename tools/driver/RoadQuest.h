#pragma once

// Roads 2 and 3 as a finger plays them, from the home screen that road 1 arrives at, for the road
// tests and the headless runner alike.
//
// Road 2: home (its news windows put away), the quest tab, the first open quest, its story and
// detail, yes, a helper, the party, start; the quest played to its clear from a seed and a touch
// script; the clear result's windows; back home.
// Road 3: the same way into the newest open quest (the one road 2 opened), too hard for the party
// at the level it has, so that it is wiped out before its boss falls; the game-over
// popup (help page, mission status, the revival declined, the retire accepted); the retire
// result; home.
//
// Each step fails through the driver's sink (the screen, its sequence and step) when the screen
// does not get where a finger expects it within its frame cap.

#include "System/HbdQuestReplay.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace driver {

class ScreenDriver;

// How a quest is played: the gameplay random streams are seeded just before the start button
// is tapped, and the touches (frames counted from the quest scene's first frame) steer the party.
struct SQuestScript {
    uint64_t seed = 1;
    std::vector<SQuestTouch> touches;
    int frameCap = 120000;
};

class RoadQuest {
public:
    static constexpr int kScreenFrames = 900;
    // The result screens' windows, reveals and counting up (a few seconds each).
    static constexpr int kResultFrames = 6000;

    // Where the run left the quest scene.
    enum class QuestEnd { None, Cleared, WipedOut };

    explicit RoadQuest(ScreenDriver& driver) : m_driver(driver) {}

    // Until home idles, its start requests done: an unread notice list and the friend requests
    // popup are closed by their back buttons.
    bool toIdleHome();
    // From the idle home: the quest tab, the quest at the stage position (or the first or the
    // newest open one), its story pages tapped through, up to the detail's question.
    static constexpr int kFirstOpenQuest = 0;
    static constexpr int kNewestQuest = -1;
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

private:
    // Taps the node when a finger could reach it now; false (no failure) when it could not.
    bool tapIfReachable(engine::Node* node, const std::string& what);
    bool idleAtHome() const;

    ScreenDriver& m_driver;
    int m_QuestNo = 0;
    int m_QuestFrames = 0;
};

// The scripts the roads play: the clear of the first open quest, and a wipe-out.
SQuestScript roadTwoScript();
SQuestScript roadThreeScript();

} // namespace driver
