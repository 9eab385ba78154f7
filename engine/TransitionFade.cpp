#include "engine/TransitionFade.h"

namespace engine {

namespace {
constexpr double kDoneTolerance = 1e-6;
}

TransitionFade* TransitionFade::create(float duration, Scene* incoming)
{
    return create(duration, incoming, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* incoming, const Color3B& color)
{
    auto* transition = new TransitionFade();
    if (transition->initWithDuration(duration, incoming, color)) {
        transition->autorelease();
        return transition;
    }
    delete transition;
    return nullptr;
}

bool TransitionFade::initWithDuration(float duration, Scene* incoming, const Color3B& color)
{
    if (!incoming || incoming->isTransition() || !Scene::init()) {
        return false;
    }
    m_duration = duration < 0 ? 0 : duration;
    m_fadeColor = color;
    m_inScene.reset(incoming);
    return true;
}

void TransitionFade::setOutScene(Scene* outgoing)
{
    m_outScene.reset(outgoing);
}

void TransitionFade::onEnter()
{
    Scene::onEnter();
    begin();
}

void TransitionFade::onExit()
{
    Scene::onExit();
}

void TransitionFade::begin()
{
    if (m_started) {
        return;
    }
    m_started = true;
    m_elapsed = 0;
    if (m_outScene) {
        m_outScene->onExitTransitionDidStart();
    }
    if (m_inScene && !m_inScene->isRunning()) {
        m_inScene->onEnter();
    }
}

bool TransitionFade::advance(float dt)
{
    if (!m_started || m_finished) {
        return m_finished;
    }
    m_elapsed += dt;
    return m_elapsed + kDoneTolerance >= m_duration;
}

void TransitionFade::finish()
{
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_elapsed = m_duration;
    if (m_outScene) {
        RefPtr<Scene> outgoing = m_outScene;
        m_outScene.reset(nullptr);
        if (outgoing->isRunning()) {
            outgoing->onExit();
        }
        outgoing->cleanup();
    }
}

} // namespace engine
