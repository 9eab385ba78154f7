#pragma once

// The network-wait layer every server request is framed with (SceneBase::startConnecting puts
// it on the overlay layer with tag 79). It takes every touch at once, shows its window with an
// animated figure only after the delay, switches to the error text on failure, and after an
// error the player's tap starts the title screen anew (the opener says how to make it).
//
// States: 0 idle, 1 waiting for the delay, 2 window shown, 3 error, 4 closing.
// A closing layer gives up tag 79 at once, so a wait layer asked for right after a finish is a
// new one; an error that meets a layer still closing cancels the close and shows the error.

#include "System/HbdSceneBaseTypes.h"
#include "engine/LayerColor.h"

#include <functional>

namespace engine {
class Label;
class Scene;
class Sprite;
} // namespace engine

namespace velorin {

class LayerConnecting : public engine::LayerColor {
public:
    enum State { StateIdle = 0, StateDelay = 1, StateShown = 2, StateError = 3, StateClosing = 4 };
    static constexpr int kWindowTag = NodeTagDialogWindow;

    // The error window's tap opens the scene `titleScene` makes (the opener knows the screens).
    using SceneMaker = std::function<engine::Scene*()>;
    static LayerConnecting* create(float delay, SceneMaker titleScene);
    bool init(float delay);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void finishLayer();
    void showError();
    void stopAnimation();
    void startAnimation() {}
    void showTimeCb();

    int getState() const { return m_State; }
    bool isWindowMade() const { return m_WindowMade == -1; }
    // Finished (or leaving for the title) and on its way out.
    bool isClosing() const { return m_Closing || m_State == StateClosing; }
    engine::Label* getMessage() const { return m_Message; }
    engine::Sprite* getFigure() const { return m_Figure; }

private:
    void makeWindow();
    void close();

    int m_State = StateIdle;
    int m_WindowMade = 0; // -1 once the window exists
    engine::Sprite* m_Figure = nullptr;
    engine::Label* m_Message = nullptr;
    bool m_IsReturnTitle = false;
    SceneMaker m_TitleScene;
    bool m_Closing = false; // the close action runs
};

} // namespace velorin
