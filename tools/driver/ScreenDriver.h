#pragma once

// Plays screens frame by frame the way a finger would, for the screen tests and the headless
// runner alike:
//
//   driver::ScreenDriver driver(onFailure);
//   driver.start([] { return TestScreen::createScene(...); });
//   driver.tap({10, 5, 5});                               // a tag path from the scene; real dispatch
//   driver.waitFor<SceneHome>(kSeqMain, 0, 600);          // fails loudly at the frame cap
//   EXPECT_EQ(driver.serverPaths(), expected);
//
// A tap goes through touch dispatch: it waits out a fade first, and it is refused (reported as a
// failure, false returned) when the node is hidden, a disabled menu item, or covered by a
// swallowing layer that took the touch instead. Every failure goes to the failure sink (tests
// make it a test failure; the runner prints it) with the screen, its sequence and step.

#include "Scene/HbdSceneBase.h"
#include "driver/SteadyTarget.h"

#include "engine/Event.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace engine {
class Application;
class Button;
class MenuItem;
class Node;
class Scene;
} // namespace engine

namespace gameserver {
class GameServer;
}

namespace driver {

class ScreenDriver {
public:
    using FailureSink = std::function<void(const std::string& message)>;
    static constexpr int kFadeCapFrames = 180;

    // Without a sink failures are written to stderr.
    explicit ScreenDriver(FailureSink onFailure = {});

    // The server whose requests serverPaths reports (may be null).
    void setServer(gameserver::GameServer* server) { m_Server = server; }

    // A fresh director (scenes, schedules, actions, listeners, queued input, frame counter) with
    // the 640 x 1136 view, then the scene built and run, so that what its init schedules stays,
    // as for a screen reached by a tab. False when no scene was built.
    bool start(const std::function<engine::Scene*()>& build);
    // The game as the engine starts it: a fresh director, then the application object's launch
    // (which builds the view and runs the first screen). False when the launch failed.
    bool launch(engine::Application& application);
    // Whether the game asked the engine to end (a quit after an error or a maintenance notice).
    bool endRequested() const;
    void step(int frames = 1);
    // Called after every frame the driver steps (a narrator, a recorder).
    void setOnFrame(std::function<void()> onFrame) { m_OnFrame = std::move(onFrame); }
    // Called just before each frame the driver runs (a benchmark times the frame alone with it).
    void setBeforeFrame(std::function<void()> beforeFrame) { m_BeforeFrame = std::move(beforeFrame); }
    // Called after every frame (after the one above) and before each tap is delivered, when the
    // screen is known to wait for a finger; it may step the driver itself, and what it steps does
    // not call it again (a road played with the application sent away at each step).
    enum class Moment { AfterFrame, BeforeTap };
    void setObserver(std::function<void(Moment)> observer) { m_Observer = std::move(observer); }
    uint64_t frame() const;

    // Steps until the condition holds (checked before each frame); false and a failure at the cap.
    bool runUntil(const std::function<bool()>& condition, int maxFrames, const std::string& what);
    template <class Screen>
    bool waitFor(int sequence, int seqStep, int maxFrames)
    {
        return runUntil(
            [this, sequence, seqStep] {
                auto* s = dynamic_cast<Screen*>(screen());
                return s != nullptr && s->getSequence() == sequence && s->getSeqStep() == seqStep;
            },
            maxFrames, "sequence " + std::to_string(sequence) + " step " + std::to_string(seqStep));
    }
    // Until the running screen (a fade finished) has this name.
    bool waitForScreen(const std::string& name, int maxFrames);

    // ---- Taps (one frame each, after any fade) ----
    bool tap(std::initializer_list<int> tagPath);
    bool tapPicture(const std::string& pictureName);
    bool tapNode(engine::Node* node, const std::string& what);
    // A tap a finger may be unable to make, for tests of what it cannot reach: false when it was
    // refused, with the reason logged ("input refused: ScreenDriver::tryTap ...") and no failure.
    bool tryTap(engine::Node* node);
    // The first button of the UI kit showing the picture that a finger can reach.
    bool tapButton(const std::string& picture);
    // A footer tab of the menu chrome, by its place (0 home, 1 quest selection, ...).
    bool tapTab(int index);
    // Yes or no of the open yes/no popup whose window has the tag.
    bool answerYesNo(int windowTag, bool yes);
    // A finger on the screen at a design point (from the bottom left), delivered with the next frame.
    void touch(engine::Event::TouchPhase phase, float x, float y);

    // One thing a screen may ask a finger for: the node to tap, when it is there.
    struct SAsk {
        std::function<engine::Node*()> find;
        const char* what;
    };
    // Until done: each frame the first ask a finger can reach is tapped once it has stood still
    // (SteadyTarget); a failure at the frame cap, which is read every frame (it may grow with
    // what the screen comes to show).
    bool answerAsks(const std::vector<SAsk>& asks, const std::function<bool()>& done,
                    const std::function<int()>& maxFrames, const std::string& what);
    bool answerAsks(const std::vector<SAsk>& asks, const std::function<bool()>& done, int maxFrames,
                    const std::string& what)
    {
        return answerAsks(
            asks, done, [maxFrames] { return maxFrames; }, what);
    }

    // ---- Reads ----
    // The running screen (the incoming one while a fade runs), or null.
    velorin::SceneBase* screen() const;
    std::string screenName() const;
    int sequence() const;
    int seqStep() const;
    engine::Scene* scene() const; // the running scene's content (not the fade)
    engine::Node* find(std::initializer_list<int> tagPath) const;
    // The first node with the tag below the root (the scene by default), depth first.
    engine::Node* findTag(int tag, engine::Node* root = nullptr) const;
    engine::Button* findButton(const std::string& picture, engine::Node* root = nullptr) const;
    // The yes/no window with the tag whose yes still takes an answer (one closing does not).
    engine::Node* openYesNoWindow(int windowTag) const;
    // The same below a given root (null: nothing).
    static engine::Node* findTagBelow(engine::Node* root, int tag);
    // The first menu item with the tag below the root (a menu and its item often share a tag).
    static engine::MenuItem* findItemBelow(engine::Node* root, int tag);
    static engine::Button* findButtonBelow(engine::Node* root, const std::string& picture);
    static engine::Node* yesNoWindowBelow(engine::Node* root, int windowTag);
    // Whether a finger could tap the node now (shown, enabled, not covered).
    static bool reachable(engine::Node* node);
    // The topmost visible node showing the picture (a sprite's frame or file, or a menu item whose
    // normal picture it is).
    engine::Node* findPicture(const std::string& pictureName) const;
    // What lies on the overlay layer: wait layer, dialogs, popups, chrome windows.
    std::vector<engine::Node*> popups() const;
    std::vector<int> popupTags() const;
    // The texts of every visible label under the root (the scene by default), in tree order.
    std::vector<std::string> labelTexts(const engine::Node* root = nullptr) const; // labels and rich texts
    bool showsText(const std::string& text) const;
    std::vector<std::string> serverPaths() const;
    // One line per node below the root (the scene by default), indented two spaces per level:
    //   "tag=20 z=0 vis=1 pos=(320,568)" then " " and Node::getDescription() when not empty.
    std::string dumpTree(const engine::Node* root = nullptr) const;

    // Reports a failure through the sink; always false.
    bool fail(const std::string& message) const;

private:
    bool waitFade();
    // The one place a tap enters the engine, after any fade: through touch dispatch, then one
    // frame. Empty when the node (or the menu or table handling its touches) took it, else why not.
    std::string refusedTap(engine::Node* node);
    void observe(Moment moment);

    FailureSink m_OnFailure;
    std::function<void()> m_OnFrame;
    std::function<void()> m_BeforeFrame;
    std::function<void(Moment)> m_Observer;
    bool m_Observing = false;
    gameserver::GameServer* m_Server = nullptr;
};

} // namespace driver
