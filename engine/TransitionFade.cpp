/*
 * Runs the hand-over between two scenes: begin enters the incoming one, advance adds up time, and
 * finish exits and cleans up the outgoing one. setOutScene must come before begin for the outgoing
 * scene to hear that the transition started, and the caller must call finish once advance returns
 * true.
 */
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
    if (!incoming || incoming->isTransition() || !Scene::init())
        return false;
    m_Duration = duration < 0 ? 0 : duration;
    m_FadeColor = color;
    m_InScene.reset(incoming);
    return true;
}

void TransitionFade::setOutScene(Scene* outgoing)
{
    m_OutScene.reset(outgoing);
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
    // Entering again, or a direct call after onEnter, must not restart the clock.
    if (m_Started)
        return;
    m_Started = true;
    m_Elapsed = 0;
    if (m_OutScene)
        m_OutScene->onExitTransitionDidStart();
    if (m_InScene && !m_InScene->isRunning())
        m_InScene->onEnter();
}

bool TransitionFade::advance(float dt)
{
    if (!m_Started || m_Finished)
        return m_Finished;
    m_Elapsed += dt;
    // Summed frame times can land just short of the duration; the tolerance avoids an extra frame.
    return m_Elapsed + kDoneTolerance >= m_Duration;
}

void TransitionFade::finish()
{
    if (m_Finished)
        return;
    m_Finished = true;
    m_Elapsed = m_Duration;
    if (m_OutScene) {
        // The local reference keeps the scene alive through onExit and cleanup after the member is
        // cleared.
        RefPtr<Scene> outgoing = m_OutScene;
        m_OutScene.reset(nullptr);
        if (outgoing->isRunning())
            outgoing->onExit();
        outgoing->cleanup();
    }
}

} // namespace engine
