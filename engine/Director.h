#pragma once

#include "engine/Event.h"
#include "engine/Geometry.h"
#include "engine/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class TextureCache;

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;
class View;

// The frame driver. tick(dt) runs one frame in fixed phases:
//   1 queued touches are delivered (off while a fade transition runs);
//   2 the main queue is drained (HTTP completions, activity answers, web-view messages);
//   3 running actions take one step (see ActionManager for the stepping rule);
//   4 scheduled selectors and per-node updates run in the order they were scheduled;
//   5 a fade in progress advances, and a scene replaced, pushed or popped during the frame is
//     swapped in (the outgoing scene gets onExit and cleanup, the incoming one onEnter).
// Then the autorelease pool is drained. The clock advances by dt at the start of every tick
// (it only moves when virtual). Paused: phases 3 and 4 are skipped. Animation stopped: the
// tick only advances the clock (wall time passes) and drains the pool; nothing else runs and
// the frame counter stays.
//
// runWithScene enters the first scene at once; later changes wait for phase 5.
class Director {
public:
    enum class Projection { TwoD, ThreeD };

    static Director* getInstance();

    // View and sizes. Window size is the design size in points (640 x 1136 under show-all).
    View* getView() const { return m_View.get(); }
    void setView(View* view);
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    void setAnimationInterval(double interval) { m_AnimationInterval = interval; }
    double getAnimationInterval() const { return m_AnimationInterval; }
    void setDepthTest(bool on) { m_DepthTest = on; }
    bool isDepthTest() const { return m_DepthTest; }
    void setProjection(Projection projection) { m_Projection = projection; }
    Projection getProjection() const { return m_Projection; }
    void setDisplayStats(bool on) { m_DisplayStats = on; }
    bool isDisplayStats() const { return m_DisplayStats; }

    // Scenes.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene); // a TransitionFade is a valid argument
    void pushScene(Scene* scene);
    void popScene();
    // The transition object while a fade runs.
    Scene* getRunningScene() const;
    // The scene waiting for phase 5, or null.
    Scene* getNextScene() const;
    size_t getSceneStackDepth() const { return m_SceneStack.size(); }
    bool isTransitionRunning() const;

    // Pause and animation.
    void pause() { m_Paused = true; }
    void resume() { m_Paused = false; }
    bool isPaused() const { return m_Paused; }
    void stopAnimation() { m_Animating = false; }
    void startAnimation() { m_Animating = true; }
    bool isAnimating() const { return m_Animating; }

    void end() { m_EndRequested = true; }
    bool isEndRequested() const { return m_EndRequested; }

    Scheduler* getScheduler() const { return m_Scheduler.get(); }
    ActionManager* getActionManager() const { return m_ActionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return m_EventDispatcher.get(); }
    TextureCache* getTextureCache() const;

    // The frame.
    void tick(float dt = 1.0f / 60.0f);
    uint64_t getTotalFrames() const { return m_TotalFrames; }
    float getDeltaTime() const { return m_DeltaTime; }
    // 1 to 5 while a tick runs a phase, 0 between ticks.
    int getCurrentPhase() const { return m_Phase; }

    // Input, queued for phase 1 of the next tick. Coordinates in design space.
    void injectTouch(Event::TouchPhase phase, float x, float y, int id = 0);
    void injectTap(float x, float y, int id = 0); // began and ended in the same frame
    void injectMouseScroll(float scrollY);
    size_t getPendingInputCount() const { return m_PendingInput.size(); }
    // Layout records use a top-left origin: y' = design height - y.
    Vec2 fromTopLeft(float x, float y) const;

    // Back to the state before the first scene: scenes, stack, scheduler, actions, listeners,
    // queued input, flags, frame counter; the pool is drained. The view is kept.
    void reset();

private:
    Director();
    ~Director();

    struct PendingInput {
        bool scroll;
        Event::TouchPhase phase;
        Vec2 location;
        int id;
    };
    enum class SceneOp { None, Replace, Push, Pop };

    void deliverInput();
    void swapScenes(float dt);
    void setCurrentScene(Scene* scene);
    void exitAndCleanup(Scene* scene);

    RefPtr<View> m_View;
    std::unique_ptr<Scheduler> m_Scheduler;
    std::unique_ptr<ActionManager> m_ActionManager;
    std::unique_ptr<EventDispatcher> m_EventDispatcher;

    Vector<Scene*> m_SceneStack; // the top is the current scene (possibly a transition)
    RefPtr<Scene> m_NextScene;
    SceneOp m_PendingOp = SceneOp::None;

    std::vector<PendingInput> m_PendingInput;
    std::vector<PendingInput> m_DeliveringInput;

    double m_AnimationInterval = 1.0 / 60.0;
    bool m_DepthTest = false;
    Projection m_Projection = Projection::TwoD;
    bool m_DisplayStats = false;
    bool m_Paused = false;
    bool m_Animating = true;
    bool m_EndRequested = false;
    uint64_t m_TotalFrames = 0;
    float m_DeltaTime = 0;
    int m_Phase = 0;
};

} // namespace engine
