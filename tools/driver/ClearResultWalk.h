#pragma once

// Walks the clear result the way a player does, window by window, with finger taps through the
// screen driver: the mission popup or its rewards, the heroes' growth, the materials, the score,
// the user's points, the helper's thank-you and the friend request, up to the idle totals and
// home. The screen tests walk it stage by stage (and say what they expect to be asked); the roads
// answer whatever it asks until the player has left it.

#include "Scene/HbdSceneGameResult.h"

#include <initializer_list>
#include <string>

namespace engine {
class Node;
}

namespace driver {

class ScreenDriver;

class ClearResultWalk {
public:
    using Result = velorin::SceneGameResult;
    static constexpr int kScreen = velorin::SceneBase::kScreenLayerTag;
    static constexpr int kOverlay = velorin::SceneBase::kOverlayLayerTag;

    struct Options {
        bool skipGrowth = false; // tap the skip layer while the experience counts
        bool skipScore = false;  // and while the score reveals
        bool askFriend = true;   // the answer to the friend request, when it is asked
    };

    explicit ClearResultWalk(ScreenDriver& driver) : m_Driver(driver) {}

    Result* result() const;

    // The one button of a message box (on the screen or the overlay).
    engine::Node* messageButton() const;
    bool tapMessage();
    // A button once its window stands still (opened or slid in).
    bool tapWhenShown(std::initializer_list<int> path, const std::string& what, int cap = 1200);
    // The friend request's yes/no window.
    bool answerYesNo(bool yes);
    bool networkError() const;

    // From the start of the screen to the heroes' growth.
    bool toLevelUp();
    // From the start of the screen to the material window being built.
    bool toMaterialWindow(const Options& options);
    // From the start of the screen to the material window's "next" tapped.
    bool toScore(const Options& options);

    // From the score window to the idle totals. With a helper: the thank-you and (unless a
    // friend already) the friend request; without knowing, whatever shows.
    enum class Ask { No, Yes, IfShown };
    bool toTotals(const Options& options, bool userPoints, bool helperPoints, bool friendRequest)
    {
        return toTotals(options, userPoints, helperPoints, friendRequest ? Ask::Yes : Ask::No);
    }
    bool toTotals(const Options& options, bool userPoints, bool helperPoints, Ask friendRequest);

    // Whatever the screen asks, answered as a player eager to go home does (the score tapped
    // through, the friend request accepted), until home or the blacksmith (a material box over
    // capacity) has taken over. baseFrames: the cap before the score's count-up is added.
    bool toHomeOrBlacksmith(int baseFrames);

private:
    bool scoreCounting() const;
    bool atTotals() const;

    ScreenDriver& m_Driver;
};

} // namespace driver
