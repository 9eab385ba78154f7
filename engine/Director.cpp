/*
 * Drives the frames and owns the scene stack, the scheduler, the action manager and the event
 * dispatcher. Apart from the first scene, scene requests and injected input are only recorded when
 * they arrive: m_NextScene and m_PendingOp hold a single scene change, so a later request
 * overwrites an earlier one, while m_PendingInput keeps input in order. tick works through both,
 * input near its start and the scene change near its end, so touch handlers, actions and scheduled
 * code do not see the stack change under them in the middle of a frame.
 */
#include "engine/Director.h"

#include "engine/TextureCache.h"

#include "engine/ActionManager.h"
#include "engine/AutoreleasePool.h"
#include "engine/Clock.h"
#include "engine/EventDispatcher.h"
#include "engine/MainQueue.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TransitionFade.h"
#include "engine/View.h"

namespace engine {

namespace {
// The window size while no view is set.
constexpr float kDefaultDesignWidth = 640;
constexpr float kDefaultDesignHeight = 1136;
} // namespace

Director* Director::getInstance()
{
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : m_Scheduler(std::make_unique<Scheduler>()), m_ActionManager(std::make_unique<ActionManager>()),
      m_EventDispatcher(std::make_unique<EventDispatcher>())
{
}

// Defined here because the unique_ptr members need the complete types, which the header only
// forward-declares.
Director::~Director() = default;

void Director::setView(View* view)
{
    m_View.reset(view);
}

Size Director::getWinSize() const
{
    if (m_View)
        return m_View->getDesignResolutionSize();
    return Size(kDefaultDesignWidth, kDefaultDesignHeight);
}

Size Director::getWinSizeInPixels() const
{
    if (m_View) {
        Size design = m_View->getDesignResolutionSize();
        // A design width of 640 at scale 2 gives 1280 pixels.
        return Size(design.width * m_View->getScaleX(), design.height * m_View->getScaleY());
    }
    return getWinSize();
}

Size Director::getVisibleSize() const
{
    return m_View ? m_View->getVisibleSize() : getWinSize();
}

Vec2 Director::getVisibleOrigin() const
{
    return m_View ? m_View->getVisibleOrigin() : Vec2::ZERO;
}

void Director::runWithScene(Scene* scene)
{
    if (!scene)
        return;
    if (!m_SceneStack.empty()) {
        replaceScene(scene);
        return;
    }
    // On the stack before onEnter, so getRunningScene already answers this scene inside it.
    m_SceneStack.pushBack(scene);
    scene->onEnter();
    // For a fade this call is left to swapScenes, which makes it on the incoming scene when the
    // fade ends.
    if (!scene->isTransition())
        scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene)
{
    if (!scene)
        return;
    m_NextScene.reset(scene);
    m_PendingOp = SceneOp::Replace;
}

void Director::pushScene(Scene* scene)
{
    if (!scene)
        return;
    m_NextScene.reset(scene);
    m_PendingOp = SceneOp::Push;
}

void Director::popScene()
{
    // Also drops a scene that an earlier replace or push in this frame had waiting.
    m_NextScene.reset(nullptr);
    m_PendingOp = SceneOp::Pop;
}

Scene* Director::getRunningScene() const
{
    return m_SceneStack.empty() ? nullptr : m_SceneStack.back();
}

Scene* Director::getNextScene() const
{
    return m_NextScene.get();
}

bool Director::isTransitionRunning() const
{
    Scene* running = getRunningScene();
    return running && running->isTransition();
}

void Director::injectTouch(Event::TouchPhase phase, float x, float y, int id)
{
    m_PendingInput.push_back({false, phase, Vec2(x, y), id});
}

void Director::injectTap(float x, float y, int id)
{
    injectTouch(Event::TouchPhase::Began, x, y, id);
    injectTouch(Event::TouchPhase::Ended, x, y, id);
}

void Director::injectMouseScroll(float scrollY)
{
    m_PendingInput.push_back({true, Event::TouchPhase::Moved, Vec2(0, scrollY), 0});
}

Vec2 Director::fromTopLeft(float x, float y) const
{
    // With a design height of 1136, a y of 100 from the top becomes 1036.
    return Vec2(x, getWinSize().height - y);
}

void Director::tick(float dt)
{
    Clock::shared().advance(dt);
    if (!m_Animating) {
        AutoreleasePool::shared().drain();
        return;
    }
    ++m_TotalFrames;
    m_DeltaTime = dt;

    m_Phase = 1;
    deliverInput();

    m_Phase = 2;
    MainQueue::shared().drain();

    // Read after input and the main queue, so a pause asked for there already holds back this
    // frame's actions and scheduler.
    if (!m_Paused) {
        m_Phase = 3;
        m_ActionManager->update(dt);
        m_Phase = 4;
        m_Scheduler->update(dt);
    }

    m_Phase = 5;
    swapScenes(dt);

    // Set before the drain, so destructors that run in it see the phase as 0.
    m_Phase = 0;
    AutoreleasePool::shared().drain();
}

void Director::deliverInput()
{
    // Emptied before the swap, so m_PendingInput starts the frame empty. Handlers append to that
    // vector, which leaves the one being looped over untouched.
    m_DeliveringInput.clear();
    m_DeliveringInput.swap(m_PendingInput); // input injected by a handler waits for the next frame
    if (isTransitionRunning()) {
        m_DeliveringInput.clear(); // touches during a fade are lost, as on a device
        return;
    }
    for (const PendingInput& input : m_DeliveringInput)
        if (input.scroll)
            m_EventDispatcher->dispatchMouseScroll(0, input.location.y);
        else
            m_EventDispatcher->dispatchTouch(input.phase, input.id, input.location);
    m_DeliveringInput.clear();
}

void Director::exitAndCleanup(Scene* scene)
{
    // Holds the scene through its own exit callbacks, which may drop other references to it.
    RefPtr<Scene> keep(scene);
    if (auto* fade = dynamic_cast<TransitionFade*>(scene)) {
        fade->finish();
        // The incoming scene entered together with the fade, but the stack holds only the fade, so
        // its exit and cleanup have to be done here.
        if (Scene* incoming = fade->getInScene(); incoming && incoming->isRunning()) {
            incoming->onExit();
            incoming->cleanup();
        }
    }
    // A scene covered by a push has had its exit calls already and gets only the cleanup.
    if (scene->isRunning()) {
        scene->onExitTransitionDidStart();
        scene->onExit();
    }
    scene->cleanup();
}

void Director::swapScenes(float dt)
{
    // A fade that began in an earlier frame advances; when it ends the incoming scene takes its
    // place. A replacement asked for during a fade ends the fade at once first.
    auto finishFade = [this](TransitionFade* fade) {
        // Replacing the stack entry below may drop the last reference to the fade, which is still
        // used afterwards.
        RefPtr<TransitionFade> keep(fade);
        fade->finish();
        Scene* incoming = fade->getInScene();
        m_SceneStack.replace(m_SceneStack.size() - 1, incoming);
        if (fade->isRunning()) {
            fade->onExit();
        }
        fade->cleanup();
        incoming->onEnterTransitionDidFinish();
    };
    if (auto* fade = dynamic_cast<TransitionFade*>(getRunningScene())) {
        // With a pop pending the fade ends first, so the pop then removes the incoming scene, not
        // the fade.
        if (fade->advance(dt) || m_PendingOp != SceneOp::None)
            finishFade(fade);
    }

    // The request is copied and cleared before the scene callbacks below run. A change asked for
    // in onEnter is therefore kept for the next frame instead of being wiped here.
    SceneOp op = m_PendingOp;
    m_PendingOp = SceneOp::None;
    RefPtr<Scene> next = m_NextScene;
    m_NextScene.reset(nullptr);
    switch (op) {
    case SceneOp::None: break;
    case SceneOp::Replace: {
        if (m_SceneStack.empty()) {
            runWithScene(next.get());
            break;
        }
        RefPtr<Scene> outgoing(m_SceneStack.back());
        if (auto* fade = dynamic_cast<TransitionFade*>(next.get())) {
            fade->setOutScene(outgoing.get());
            m_SceneStack.replace(m_SceneStack.size() - 1, fade);
            fade->onEnter(); // the incoming scene enters now, the outgoing one keeps running
        } else {
            exitAndCleanup(outgoing.get());
            m_SceneStack.replace(m_SceneStack.size() - 1, next.get());
            next->onEnter();
            next->onEnterTransitionDidFinish();
        }
        break;
    }
    case SceneOp::Push:
        if (Scene* current = getRunningScene(); current && current->isRunning()) {
            // The covered scene exits without cleanup, since a later pop enters it again.
            current->onExitTransitionDidStart();
            current->onExit();
        }
        m_SceneStack.pushBack(next.get());
        next->onEnter();
        next->onEnterTransitionDidFinish();
        break;
    case SceneOp::Pop:
        if (m_SceneStack.empty())
            break;
        // Still on the stack during its exit calls, so getRunningScene answers the leaving scene
        // there.
        exitAndCleanup(m_SceneStack.back());
        m_SceneStack.popBack();
        if (Scene* below = getRunningScene()) {
            below->onEnter();
            below->onEnterTransitionDidFinish();
        } else {
            m_EndRequested = true; // nothing left to show
        }
        break;
    }
}

void Director::reset()
{
    while (!m_SceneStack.empty()) {
        exitAndCleanup(m_SceneStack.back());
        m_SceneStack.popBack();
    }
    // Cleared after the scenes are gone, because their exit handlers may have asked for a scene
    // change or injected input.
    m_NextScene.reset(nullptr);
    m_PendingOp = SceneOp::None;
    m_PendingInput.clear();
    m_Scheduler->unscheduleAll();
    m_ActionManager->removeAllActions();
    m_EventDispatcher->reset();
    m_EventDispatcher->setEnabled(true);
    m_AnimationInterval = 1.0 / 60.0;
    m_DepthTest = false;
    m_Projection = Projection::TwoD;
    m_DisplayStats = false;
    m_Paused = false;
    m_Animating = true;
    m_EndRequested = false;
    m_TotalFrames = 0;
    m_DeltaTime = 0;
    m_Phase = 0;
    // Last, so that objects autoreleased during the steps above are let go as well.
    AutoreleasePool::shared().drain();
}

TextureCache* Director::getTextureCache() const
{
    return TextureCache::getInstance();
}

} // namespace engine
