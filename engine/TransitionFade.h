#pragma once

#include "engine/Scene.h"

namespace engine {

// A fade from one scene to the next through a colour. While it runs the director reports it
// as the running scene; it holds both scenes: the incoming one enters when the fade starts
// (its onEnter runs then), the outgoing one keeps running and updating until the end, when it
// gets onExit and cleanup and the incoming scene becomes the running scene. Touch dispatch is
// off while a fade runs.
//
// Timing: the fade starts in phase 5 of the frame it is swapped in; each later phase 5 adds the
// frame's dt; it finishes in the phase 5 where elapsed reaches the duration (a 0.3 s fade ends
// 18 frames after it started).
class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* incoming);
    static TransitionFade* create(float duration, Scene* incoming, const Color3B& color);

    bool isTransition() const override { return true; }

    float getDuration() const { return m_Duration; }
    float getElapsed() const { return static_cast<float>(m_Elapsed); }
    const Color3B& getFadeColor() const { return m_FadeColor; }
    Scene* getInScene() const { return m_InScene.get(); }
    Scene* getOutScene() const { return m_OutScene.get(); }
    bool isFinished() const { return m_Finished; }

    // Driven by the director.
    void setOutScene(Scene* outgoing);
    void begin();           // incoming enters
    bool advance(float dt); // true once finished
    void finish();          // outgoing exits and is cleaned up

    void onEnter() override;
    void onExit() override;

protected:
    TransitionFade() = default;
    bool initWithDuration(float duration, Scene* incoming, const Color3B& color);

private:
    float m_Duration = 0;
    double m_Elapsed = 0;
    bool m_Started = false;
    bool m_Finished = false;
    Color3B m_FadeColor = Color3B::BLACK;
    RefPtr<Scene> m_InScene;
    RefPtr<Scene> m_OutScene;
};

} // namespace engine
