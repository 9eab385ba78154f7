#pragma once

// The tutorial's screens as a new player plays them: the guide's talk tapped on once it waits
// for a tap, every question answered yes, every message closed, the name typed when the name
// window asks for one, the story's pages and the result's windows tapped on, and otherwise the
// node the guide's arrow points at. No step of any screen is named: what the screen shows decides
// the next tap, so the same walk plays a visit resumed anywhere. The prologue's pictures and the
// tutorial quests' battles, the prologue's too, have walks of their own (RoadPrologue,
// TutorialQuestWalk), which this one calls.

#include "engine/Node.h"
#include "engine/Vector.h"

#include <functional>
#include <string>

namespace engine {
class Node;
}

namespace driver {

class ScreenDriver;

class RoadTutorial {
public:
    // A lesson's screen plays for a few thousand frames; the stamina lesson adds one frame per
    // point of stamina it fills, which the cap reads from the player.
    static constexpr int kScreenFrames = 12000;
    static constexpr const char* kPlayerName = "Ayla";

    using Say = std::function<void(const std::string&)>;

    explicit RoadTutorial(ScreenDriver& driver, Say say = {}, std::string name = kPlayerName)
        : m_Driver(driver), m_Say(std::move(say)), m_Name(std::move(name))
    {
    }

    // From the tutorial screen that runs now to the normal home, each screen in turn. False when
    // a screen stops (a frame cap, the network error), with the reason (a driver failure for a
    // cap).
    bool playToHome();
    // The same until the named screen runs (a battle, for a caller that plays it itself).
    bool playUntil(const std::string& screen);
    // The running tutorial screen until another one has taken over.
    bool playScreen();
    // Whether the running screen is one of the tutorial's (the prologue's quest scene too).
    bool onTutorialScreen() const;
    // Whether the walk stopped at the network error of a request that failed (no driver failure:
    // what the screen shows).
    bool stoppedAtNetworkError() const { return m_NetworkError; }

    // The guide's talks and the questions told so far (each once, as it came up).
    int getTalksShown() const { return m_Talks; }
    int getQuestionsShown() const { return m_Questions; }

private:
    engine::Node* waitingTalk() const;
    engine::Node* yesButton() const;
    engine::Node* messageButton() const;
    engine::Node* nameDecideButton();
    engine::Node* storyPage() const;
    engine::Node* resultButton() const;
    engine::Node* arrowTarget() const;
    engine::Node* missionButton() const;
    bool showsNetworkError() const;
    // Tells each talk and question once, as it comes up.
    void watch();
    void tell(const std::string& line) const;

    ScreenDriver& m_Driver;
    Say m_Say;
    std::string m_Name;
    bool m_NetworkError = false;
    // Held, so a new talk or question made where the last one was freed is still told.
    engine::RefPtr<engine::Node> m_TalkNodeSeen;
    std::string m_TalkSeen;
    engine::RefPtr<engine::Node> m_QuestionSeen;
    int m_Talks = 0;
    int m_Questions = 0;
};

} // namespace driver
