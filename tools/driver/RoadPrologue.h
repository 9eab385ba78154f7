#pragma once

// The prologue as a finger plays it: each of its pictures tapped once it has faded in (a tap
// during a fade does nothing), then the wait for the tutorial quest scene, which quest 1's start
// on the server leads to. The battle's player (TutorialQuestWalk) plays the tutorial quest scene:
// it taps each talk once it shows its next-page mark, each help page's yes, the message's yes, a
// hero of the choice and the detail's decision, and gives the special attack as a swipe up once
// the gauge is lit; tutorial quests 2 and 3 it plays to their result.

#include "driver/SteadyTarget.h"

#include <functional>
#include <string>
#include <vector>

namespace driver {

class ScreenDriver;

using Say = std::function<void(const std::string&)>;

class TutorialQuestWalk {
public:
    // The prologue's hero choice: the block tapped (0 to 3).
    static constexpr int kChosenHero = 0;
    // A talk, page or button is tapped once it has stood still this long (its open animation).

    explicit TutorialQuestWalk(ScreenDriver& driver, Say say = {}) : m_Driver(driver), m_Say(std::move(say)) {}

    // Until the screen with the name has taken over from the tutorial quest scene; false at a
    // frame cap derived from the quest (its boss distance) and the script's pauses.
    bool playTo(const std::string& screenName);
    // The same until the condition holds (checked before each frame).
    bool playUntil(const std::function<bool()>& done, const std::string& what);

    // Whether the walk gives the special attack's swipe (on by default).
    void setSwipes(bool on) { m_SwipesOn = on; }

    // What the walk did, for summaries.
    int getTalksTapped() const { return m_Talks; }
    int getHelpPagesClosed() const { return m_HelpPages; }
    int getSwipes() const { return m_Swipes; }
    int getGameOvers() const { return m_GameOvers; }
    const std::vector<std::string>& getTapped() const { return m_Tapped; }

private:
    // One frame's finger: the first thing that waits for it, once steady; true when it acted.
    bool answerOnce();
    bool swipeUp();
    int frameCap() const;
    void say(const std::string& line) const;
    void sayNewRequests();

    ScreenDriver& m_Driver;
    Say m_Say;
    SteadyTarget m_Target;
    int m_Talks = 0;
    int m_HelpPages = 0;
    int m_Swipes = 0;
    int m_SwipeWait = 0;
    bool m_SwipesOn = true;
    int m_GameOvers = 0;
    size_t m_RequestsSaid = 0;
    std::vector<std::string> m_Tapped;
};

class RoadPrologue {
public:
    // A picture's fade-in takes two and a half seconds; the quest start waits for the server.
    static constexpr int kPictureFrames = 600;
    static constexpr int kQuestStartFrames = 1200;

    explicit RoadPrologue(ScreenDriver& driver, Say say = {}) : m_Driver(driver), m_Say(std::move(say)) {}

    // From the prologue's start until the tutorial quest scene has taken over.
    bool play();
    bool playPictures();
    // The prologue battle, from the tutorial quest scene to the tutorial home.
    bool playBattle();
    // Until the next picture waits for its tap; then its tap. False at a frame cap.
    bool tapNextPicture();
    int getPicturesTapped() const { return m_PicturesTapped; }

private:
    ScreenDriver& m_Driver;
    Say m_Say;
    int m_PicturesTapped = 0;
};

} // namespace driver
