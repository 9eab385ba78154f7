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
    View* getView() const { return m_view.get(); }
    void setView(View* view);
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    void setAnimationInterval(double interval) { m_animationInterval = interval; }
    double getAnimationInterval() const { return m_animationInterval; }
    void setDepthTest(bool on) { m_depthTest = on; }
    bool isDepthTest() const { return m_depthTest; }
    void setProjection(Projection projection) { m_projection = projection; }
    Projection getProjection() const { return m_projection; }
    void setDisplayStats(bool on) { m_displayStats = on; }
    bool isDisplayStats() const { return m_displayStats; }

    // Scenes.
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene); // a TransitionFade is a valid argument
    void pushScene(Scene* scene);
    void popScene();
    // The transition object while a fade runs.
    Scene* getRunningScene() const;
    // The scene waiting for phase 5, or null.
    Scene* getNextScene() const;
    size_t getSceneStackDepth() const { return m_sceneStack.size(); }
    bool isTransitionRunning() const;

    // Pause and animation.
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused; }
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }

    void end() { m_endRequested = true; }
    bool isEndRequested() const { return m_endRequested; }

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return m_eventDispatcher.get(); }
    TextureCache* getTextureCache() const;

    // The frame.
    void tick(float dt = 1.0f / 60.0f);
    uint64_t getTotalFrames() const { return m_totalFrames; }
    float getDeltaTime() const { return m_deltaTime; }
    // 1 to 5 while a tick runs a phase, 0 between ticks.
    int getCurrentPhase() const { return m_phase; }

    // Input, queued for phase 1 of the next tick. Coordinates in design space.
    void injectTouch(Event::TouchPhase phase, float x, float y, int id = 0);
    void injectTap(float x, float y, int id = 0); // began and ended in the same frame
    void injectMouseScroll(float scrollY);
    size_t getPendingInputCount() const { return m_pendingInput.size(); }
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

    RefPtr<View> m_view;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<EventDispatcher> m_eventDispatcher;

    Vector<Scene*> m_sceneStack; // the top is the current scene (possibly a transition)
    RefPtr<Scene> m_nextScene;
    SceneOp m_pendingOp = SceneOp::None;

    std::vector<PendingInput> m_pendingInput;
    std::vector<PendingInput> m_deliveringInput;

    double m_animationInterval = 1.0 / 60.0;
    bool m_depthTest = false;
    Projection m_projection = Projection::TwoD;
    bool m_displayStats = false;
    bool m_paused = false;
    bool m_animating = true;
    bool m_endRequested = false;
    uint64_t m_totalFrames = 0;
    float m_deltaTime = 0;
    int m_phase = 0;
};

} // namespace engine
