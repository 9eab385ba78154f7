#pragma once

// What the clear result and the retire result share: request steps framed by the wait layer,
// the exits (home; a retry of the same quest with the same helper, the quest start sent first
// and the stamina taken once the server gave the run its log; short of stamina, the refill),
// and the texts and buttons of their windows.

#include "Scene/HbdSceneBase.h"
#include "Scene/StaminaRefill.h"
#include "System/HbdPlaydataRecords.h"

#include "engine/Geometry.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Label;
class Node;
class Sprite;
} // namespace engine

namespace velorin {

class SceneResultBase : public SceneBase {
public:
    // In the window that holds them.
    static constexpr int kRetryButtonTag = 103;
    static constexpr int kHomeButtonTag = 104;

    void onEnter() override;
    void update(float dt) override;

    static engine::Label* addText(engine::Node* parent, const std::string& text, float x, float y, int size = 25,
                                  int tag = -1);
    // A label in the game's font with its anchor; and a picture (frame or file) anchored at its
    // centre, null when it does not exist.
    static engine::Label* addLabel(engine::Node* parent, const std::string& text, float size,
                                   const engine::Vec2& anchor, float x, float y, int tag = -1, int z = 1);
    static engine::Sprite* addSprite(engine::Node* parent, const std::string& name, float x, float y, int tag = -1,
                                     int z = 1);
    // A widget button of the "<name>_off" / "<name>_on" pictures that acts on the lift.
    static engine::Button* addButton(engine::Node* parent, const std::string& name, float x, float y, int tag,
                                     const std::function<void()>& onTap);
    // The same with its three pictures: normal, pressed, disabled.
    static engine::Button* addButton(engine::Node* parent, const std::array<std::string, 3>& pictures, float x, float y,
                                     int tag, const std::function<void()>& onTap);
    // A number as a stream writes it by default (12.9, 150, 1e+06).
    static std::string formatNumber(double value);

protected:
    // The stamina the quest in progress costs (0 without its record).
    static int questStaminaCost();

    // The wait layer's delay of the result screens' request steps.
    static constexpr float kConnectingDelay = 3;
    // A report step failed after the rewards were credited: the bodies the server has not
    // accepted (these, then the quest's "/result/save") are kept for the next start.
    static void keepUnacceptedReport(std::vector<SKeptReport> reports);
    // The exits, offered while the screen idles at idleStep.
    void addExitButtons(engine::Node* window, bool withRetry, int idleStep, int retryStep);
    // The quest start of a retry, once a frame in the retry step; then the quest scene.
    void runRetryStep();

    SPlaydataFriend m_Friend;
    NetStep m_Net;
    StaminaRefill m_Refill{StaminaRefill::kResultForm};

private:
    void askRetry(int idleStep, int retryStep);
    void goHome(int idleStep);
};

} // namespace velorin
