#pragma once

// Walks the clear result the way a player does, window by window, with finger taps through the
// screen driver: the mission popup or its rewards, the heroes' growth, the materials, the score,
// the user's points, the helper's thank-you and the friend request, up to the idle totals.

#include "Layer/HbdLayerConnecting.h"
#include "Scene/HbdSceneGameResult.h"
#include "Scene/HomeMissionFixture.h"
#include "driver/ScreenDriver.h"

#include "engine/Node.h"

#include <string>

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

    explicit ClearResultWalk(driver::ScreenDriver& driver) : m_Driver(driver) {}

    Result* result() const { return dynamic_cast<Result*>(m_Driver.screen()); }

    static engine::Node* findTag(engine::Node* root, int tag) { return HomeMissionFixture::findTag(root, tag); }

    // The one button of a message box (on the screen or the overlay).
    engine::Node* messageButton() const
    {
        engine::Node* dialog = m_Driver.find({kScreen, Result::TagMessage});
        if (dialog == nullptr)
            dialog = m_Driver.find({kOverlay, Result::TagMessage});
        engine::Node* menu = findTag(dialog, Result::TagMessageButton);
        return menu != nullptr ? menu->getChildByTag(Result::TagMessageButton) : nullptr;
    }

    bool tapMessage()
    {
        if (!m_Driver.runUntil([this] { return messageButton() != nullptr; }, 1500, "message"))
            return false;
        m_Driver.step(40); // it opens
        return m_Driver.tapNode(messageButton(), "message button");
    }

    // A button once its window stands still (opened or slid in).
    bool tapWhenShown(std::initializer_list<int> path, const std::string& what, int cap = 1200)
    {
        if (!m_Driver.runUntil(
                [this, path] {
                    engine::Node* node = m_Driver.find(path);
                    return node != nullptr && node->isVisible();
                },
                cap, what))
            return false;
        m_Driver.step(30);
        return m_Driver.tap(path);
    }

    bool answerYesNo(bool yes)
    {
        if (!m_Driver.runUntil(
                [this] {
                    return m_Driver.find({kScreen, Result::TagYesNo}) != nullptr;
                },
                300, "yes/no window"))
            return false;
        m_Driver.step(5);
        // The items themselves: a locked item gives its picture up, so the picture is no target.
        const int item = yes ? Result::TagYesNo : 0;
        return m_Driver.tap({kScreen, Result::TagYesNo, Result::TagYesNo, item});
    }

    bool networkError() const
    {
        auto* layer = dynamic_cast<velorin::LayerConnecting*>(m_Driver.find({kOverlay, NodeTagConnecting}));
        return layer != nullptr && layer->getState() == velorin::LayerConnecting::StateError;
    }

    // From the start of the screen to the heroes' growth.
    bool toLevelUp()
    {
        if (!m_Driver.waitFor<Result>(Result::SeqMission, 2, 120))
            return false;
        const size_t rewards = result()->getMissionCheck().rewards.size();
        if (rewards == 0 && !tapWhenShown({kScreen, Result::TagMissionWindow, Result::TagNextButton}, "mission next"))
            return false;
        for (size_t i = 0; i < rewards; ++i)
            if (!m_Driver.runUntil([this] { return result()->getSeqStep() == 3; }, 1200, "reward window") ||
                !tapWhenShown({kScreen, Result::TagRewardWindow, Result::TagNextButton}, "reward next"))
                return false;
        return m_Driver.waitFor<Result>(Result::SeqLevelUp, Result::LevelupGrow, 600);
    }

    // From the start of the screen to the material window being built.
    bool toMaterialWindow(const Options& options)
    {
        if (!toLevelUp())
            return false;
        m_Driver.step(3); // the skip layer comes with the growth's first frame
        if (options.skipGrowth && m_Driver.find({kOverlay, Result::TagTouchSkip}) != nullptr &&
            !m_Driver.tap({kOverlay, Result::TagTouchSkip}))
            return false;
        if (!tapWhenShown({kScreen, Result::TagLevelUpWindow, Result::TagNextButton}, "level-up next", 6000))
            return false;
        return m_Driver.waitFor<Result>(Result::SeqMaterial, Result::MaterialWindow, 60);
    }

    // From the start of the screen to the material window's "next" tapped.
    bool toScore(const Options& options)
    {
        return toMaterialWindow(options) && m_Driver.waitFor<Result>(Result::SeqMaterial, Result::MaterialIdle, 900) &&
               m_Driver.tap({kScreen, Result::TagMaterialWindow, Result::TagNextButton});
    }

    // From the score window to the idle totals. With a helper: the thank-you and (unless a
    // friend already) the friend request; without knowing, whatever shows.
    enum class Ask { No, Yes, IfShown };
    bool toTotals(const Options& options, bool userPoints, bool helperPoints, bool friendRequest)
    {
        return toTotals(options, userPoints, helperPoints, friendRequest ? Ask::Yes : Ask::No);
    }
    bool toTotals(const Options& options, bool userPoints, bool helperPoints, Ask friendRequest)
    {
        if (!m_Driver.waitFor<Result>(Result::SeqScore, Result::ScoreReveal, 300))
            return false;
        if (options.skipScore) {
            m_Driver.step(10);
            if (!m_Driver.tap({kOverlay, Result::TagTouchSkip}))
                return false;
        }
        if (userPoints && !tapMessage())
            return false;
        if (helperPoints && !tapWhenShown({kScreen, Result::TagThankYouWindow, Result::TagNextButton}, "thank you"))
            return false;
        if (friendRequest == Ask::IfShown && !m_Driver.runUntil(
                                                 [this] {
                                                     return m_Driver.find({kScreen, Result::TagYesNo}) != nullptr ||
                                                            (m_Driver.sequence() == Result::SeqTotal &&
                                                             m_Driver.seqStep() == Result::TotalIdle);
                                                 },
                                                 600, "friend request or totals"))
            return false;
        if (friendRequest == Ask::IfShown && m_Driver.find({kScreen, Result::TagYesNo}) != nullptr)
            friendRequest = Ask::Yes;
        if (friendRequest == Ask::Yes && !answerYesNo(options.askFriend))
            return false;
        return m_Driver.waitFor<Result>(Result::SeqTotal, Result::TotalIdle, 600);
    }

private:
    driver::ScreenDriver& m_Driver;
};
