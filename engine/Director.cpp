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
    : m_scheduler(std::make_unique<Scheduler>()), m_actionManager(std::make_unique<ActionManager>()),
      m_eventDispatcher(std::make_unique<EventDispatcher>())
{
}

Director::~Director() = default;

void Director::setView(View* view)
{
    m_view.reset(view);
}

Size Director::getWinSize() const
{
    if (m_view) {
        return m_view->getDesignResolutionSize();
    }
    return Size(kDefaultDesignWidth, kDefaultDesignHeight);
}

Size Director::getWinSizeInPixels() const
{
    if (m_view) {
        Size design = m_view->getDesignResolutionSize();
        return Size(design.width * m_view->getScaleX(), design.height * m_view->getScaleY());
    }
    return getWinSize();
}

Size Director::getVisibleSize() const
{
    return m_view ? m_view->getVisibleSize() : getWinSize();
}

Vec2 Director::getVisibleOrigin() const
{
    return m_view ? m_view->getVisibleOrigin() : Vec2::ZERO;
}

void Director::runWithScene(Scene* scene)
{
    if (!scene) {
        return;
    }
    if (!m_sceneStack.empty()) {
        replaceScene(scene);
        return;
    }
    m_sceneStack.pushBack(scene);
    scene->onEnter();
    if (!scene->isTransition()) {
        scene->onEnterTransitionDidFinish();
    }
}

void Director::replaceScene(Scene* scene)
{
    if (!scene) {
        return;
    }
    m_nextScene.reset(scene);
    m_pendingOp = SceneOp::Replace;
}

void Director::pushScene(Scene* scene)
{
    if (!scene) {
        return;
    }
    m_nextScene.reset(scene);
    m_pendingOp = SceneOp::Push;
}

void Director::popScene()
{
    m_nextScene.reset(nullptr);
    m_pendingOp = SceneOp::Pop;
}

Scene* Director::getRunningScene() const
{
    return m_sceneStack.empty() ? nullptr : m_sceneStack.back();
}

Scene* Director::getNextScene() const
{
    return m_nextScene.get();
}

bool Director::isTransitionRunning() const
{
    Scene* running = getRunningScene();
    return running && running->isTransition();
}

void Director::injectTouch(Event::TouchPhase phase, float x, float y, int id)
{
    m_pendingInput.push_back({false, phase, Vec2(x, y), id});
}

void Director::injectTap(float x, float y, int id)
{
    injectTouch(Event::TouchPhase::Began, x, y, id);
    injectTouch(Event::TouchPhase::Ended, x, y, id);
}

void Director::injectMouseScroll(float scrollY)
{
    m_pendingInput.push_back({true, Event::TouchPhase::Moved, Vec2(0, scrollY), 0});
}

Vec2 Director::fromTopLeft(float x, float y) const
{
    return Vec2(x, getWinSize().height - y);
}

void Director::tick(float dt)
{
    Clock::shared().advance(dt);
    if (!m_animating) {
        AutoreleasePool::shared().drain();
        return;
    }
    ++m_totalFrames;
    m_deltaTime = dt;

    m_phase = 1;
    deliverInput();

    m_phase = 2;
    MainQueue::shared().drain();

    if (!m_paused) {
        m_phase = 3;
        m_actionManager->update(dt);
        m_phase = 4;
        m_scheduler->update(dt);
    }

    m_phase = 5;
    swapScenes(dt);

    m_phase = 0;
    AutoreleasePool::shared().drain();
}

void Director::deliverInput()
{
    m_deliveringInput.clear();
    m_deliveringInput.swap(m_pendingInput); // input injected by a handler waits for the next frame
    if (isTransitionRunning()) {
        m_deliveringInput.clear(); // touches during a fade are lost, as on a device
        return;
    }
    for (const PendingInput& input : m_deliveringInput) {
        if (input.scroll) {
            m_eventDispatcher->dispatchMouseScroll(0, input.location.y);
        } else {
            m_eventDispatcher->dispatchTouch(input.phase, input.id, input.location);
        }
    }
    m_deliveringInput.clear();
}

void Director::exitAndCleanup(Scene* scene)
{
    RefPtr<Scene> keep(scene);
    if (auto* fade = dynamic_cast<TransitionFade*>(scene)) {
        fade->finish();
        if (Scene* incoming = fade->getInScene(); incoming && incoming->isRunning()) {
            incoming->onExit();
            incoming->cleanup();
        }
    }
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
        RefPtr<TransitionFade> keep(fade);
        fade->finish();
        Scene* incoming = fade->getInScene();
        m_sceneStack.replace(m_sceneStack.size() - 1, incoming);
        if (fade->isRunning()) {
            fade->onExit();
        }
        fade->cleanup();
        incoming->onEnterTransitionDidFinish();
    };
    if (auto* fade = dynamic_cast<TransitionFade*>(getRunningScene())) {
        if (fade->advance(dt) || m_pendingOp != SceneOp::None) {
            finishFade(fade);
        }
    }

    SceneOp op = m_pendingOp;
    m_pendingOp = SceneOp::None;
    RefPtr<Scene> next = m_nextScene;
    m_nextScene.reset(nullptr);
    switch (op) {
    case SceneOp::None: break;
    case SceneOp::Replace: {
        if (m_sceneStack.empty()) {
            runWithScene(next.get());
            break;
        }
        RefPtr<Scene> outgoing(m_sceneStack.back());
        if (auto* fade = dynamic_cast<TransitionFade*>(next.get())) {
            fade->setOutScene(outgoing.get());
            m_sceneStack.replace(m_sceneStack.size() - 1, fade);
            fade->onEnter(); // the incoming scene enters now, the outgoing one keeps running
        } else {
            exitAndCleanup(outgoing.get());
            m_sceneStack.replace(m_sceneStack.size() - 1, next.get());
            next->onEnter();
            next->onEnterTransitionDidFinish();
        }
        break;
    }
    case SceneOp::Push:
        if (Scene* current = getRunningScene(); current && current->isRunning()) {
            current->onExitTransitionDidStart();
            current->onExit();
        }
        m_sceneStack.pushBack(next.get());
        next->onEnter();
        next->onEnterTransitionDidFinish();
        break;
    case SceneOp::Pop:
        if (m_sceneStack.empty()) {
            break;
        }
        exitAndCleanup(m_sceneStack.back());
        m_sceneStack.popBack();
        if (Scene* below = getRunningScene()) {
            below->onEnter();
            below->onEnterTransitionDidFinish();
        } else {
            m_endRequested = true; // nothing left to show
        }
        break;
    }
}

void Director::reset()
{
    while (!m_sceneStack.empty()) {
        exitAndCleanup(m_sceneStack.back());
        m_sceneStack.popBack();
    }
    m_nextScene.reset(nullptr);
    m_pendingOp = SceneOp::None;
    m_pendingInput.clear();
    m_scheduler->unscheduleAll();
    m_actionManager->removeAllActions();
    m_eventDispatcher->reset();
    m_eventDispatcher->setEnabled(true);
    m_animationInterval = 1.0 / 60.0;
    m_depthTest = false;
    m_projection = Projection::TwoD;
    m_displayStats = false;
    m_paused = false;
    m_animating = true;
    m_endRequested = false;
    m_totalFrames = 0;
    m_deltaTime = 0;
    m_phase = 0;
    AutoreleasePool::shared().drain();
}

TextureCache* Director::getTextureCache() const
{
    return TextureCache::getInstance();
}

} // namespace engine
