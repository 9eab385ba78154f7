/*
 * Steers the clear-result screen through its windows by waiting for a state or a node and then
 * tapping. The stepwise methods follow the order of the screen: toMaterialWindow runs toLevelUp
 * itself, toScore runs toMaterialWindow, and toTotals takes over after toScore's last tap. Each
 * returns false as soon as a wait or tap fails, which leaves the screen where it stopped.
 * toHomeOrBlacksmith is the other way through: it answers whichever window is up until the home or
 * blacksmith scene is reached. The walk reads the progress from the live screen and node tree each
 * time.
 */
#include "driver/ClearResultWalk.h"

#include "driver/ScreenDriver.h"

#include "Layer/HbdLayerConnecting.h"
#include "System/HbdSceneBaseTypes.h"

#include "engine/Director.h"
#include "engine/Node.h"

#include <algorithm>

namespace driver {

namespace {

// The child with the tag of the first node with the window tag (a window and its button).
engine::Node* childOf(const ScreenDriver& driver, int windowTag, int childTag, engine::Node* root = nullptr)
{
    engine::Node* window = driver.findTag(windowTag, root);
    return window != nullptr ? window->getChildByTag(childTag) : nullptr;
}

} // namespace

// Null when the current screen is of another type, which the state queries below rely on to answer
// false.
ClearResultWalk::Result* ClearResultWalk::result() const
{
    return dynamic_cast<Result*>(m_Driver.screen());
}

engine::Node* ClearResultWalk::messageButton() const
{
    // The dialog may hang below the screen or the overlay, so both are tried, the screen first.
    engine::Node* dialog = m_Driver.find({kScreen, Result::TagMessage});
    if (dialog == nullptr)
        dialog = m_Driver.find({kOverlay, Result::TagMessage});
    // The button and the node that holds it carry the same tag, so the tag is looked up twice:
    // once for the holder, once for its child.
    engine::Node* menu = ScreenDriver::findTagBelow(dialog, Result::TagMessageButton);
    return menu != nullptr ? menu->getChildByTag(Result::TagMessageButton) : nullptr;
}

bool ClearResultWalk::tapMessage()
{
    if (!m_Driver.runUntil([this] { return messageButton() != nullptr; }, 1500, "message"))
        return false;
    m_Driver.step(40); // it opens
    // The button is looked up again after the steps, not kept from the wait, so the tap goes to
    // the node that is there now.
    return m_Driver.tapNode(messageButton(), "message button");
}

// Being in the tree is not enough here: the node must also be visible before the tap.
bool ClearResultWalk::tapWhenShown(std::initializer_list<int> path, const std::string& what, int cap)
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

bool ClearResultWalk::answerYesNo(bool yes)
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

bool ClearResultWalk::networkError() const
{
    // A connecting layer that is absent, or present in another state, counts as no error.
    auto* layer = dynamic_cast<velorin::LayerConnecting*>(m_Driver.find({kOverlay, NodeTagConnecting}));
    return layer != nullptr && layer->getState() == velorin::LayerConnecting::StateError;
}

bool ClearResultWalk::toLevelUp()
{
    if (!m_Driver.waitFor<Result>(Result::SeqMission, 2, 120))
        return false;
    // The number of rewards decides the route. With none, the mission window's own next button is
    // tapped; with two, that tap is left out and the reward window is waited for and tapped twice.
    const size_t rewards = result()->getMissionCheck().rewards.size();
    if (rewards == 0 && !tapWhenShown({kScreen, Result::TagMissionWindow, Result::TagNextButton}, "mission next"))
        return false;
    for (size_t i = 0; i < rewards; ++i)
        if (!m_Driver.runUntil([this] { return result()->getSeqStep() == 3; }, 1200, "reward window") ||
            !tapWhenShown({kScreen, Result::TagRewardWindow, Result::TagNextButton}, "reward next"))
            return false;
    return m_Driver.waitFor<Result>(Result::SeqLevelUp, Result::LevelupGrow, 600);
}

bool ClearResultWalk::toMaterialWindow(const Options& options)
{
    if (!toLevelUp())
        return false;
    m_Driver.step(3); // the skip layer comes with the growth's first frame
    // The skip is optional: if its layer is not there the growth simply runs on, and the long cap
    // on the next wait leaves time for it. A skip that is there but cannot be tapped fails the
    // walk.
    if (options.skipGrowth && m_Driver.find({kOverlay, Result::TagTouchSkip}) != nullptr &&
        !m_Driver.tap({kOverlay, Result::TagTouchSkip}))
        return false;
    if (!tapWhenShown({kScreen, Result::TagLevelUpWindow, Result::TagNextButton}, "level-up next", 6000))
        return false;
    return m_Driver.waitFor<Result>(Result::SeqMaterial, Result::MaterialWindow, 60);
}

bool ClearResultWalk::toScore(const Options& options)
{
    // Waits for the idle step before tapping next, and returns right after the tap without waiting
    // for the score; toTotals begins with that wait.
    return toMaterialWindow(options) && m_Driver.waitFor<Result>(Result::SeqMaterial, Result::MaterialIdle, 900) &&
           m_Driver.tap({kScreen, Result::TagMaterialWindow, Result::TagNextButton});
}

// The flags tell which windows to expect, in the order they are answered: points message,
// thank-you, friend request. A window announced here that does not come makes the walk fail at its
// wait.
bool ClearResultWalk::toTotals(const Options& options, bool userPoints, bool helperPoints, Ask friendRequest)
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
    // Ask::IfShown waits for whichever comes first. If the request is up it turns into Ask::Yes,
    // meaning that the window is to be answered; the answer itself comes from options.askFriend.
    // If the totals came first, the value stays IfShown and no answer is given.
    if (friendRequest == Ask::IfShown &&
        !m_Driver.runUntil(
            [this] {
                return m_Driver.find({kScreen, Result::TagYesNo}) != nullptr || atTotals();
            },
            600, "friend request or totals"))
        return false;
    if (friendRequest == Ask::IfShown && m_Driver.find({kScreen, Result::TagYesNo}) != nullptr)
        friendRequest = Ask::Yes;
    if (friendRequest == Ask::Yes && !answerYesNo(options.askFriend))
        return false;
    return m_Driver.waitFor<Result>(Result::SeqTotal, Result::TotalIdle, 600);
}

// Covers both the reveal and the count-up, the two steps in which toHomeOrBlacksmith offers the
// skip.
bool ClearResultWalk::scoreCounting() const
{
    const Result* shown = result();
    return shown != nullptr && shown->getSequence() == Result::SeqScore &&
           (shown->getSeqStep() == Result::ScoreReveal || shown->getSeqStep() == Result::ScoreCountUp);
}

bool ClearResultWalk::atTotals() const
{
    const Result* shown = result();
    return shown != nullptr && shown->getSequence() == Result::SeqTotal && shown->getSeqStep() == Result::TotalIdle;
}

// Hands answerAsks a list of finders, a test for having arrived and a frame budget. A finder
// returns null while its window is not up, so the list needs no knowledge of which windows this
// result will show.
bool ClearResultWalk::toHomeOrBlacksmith(int baseFrames)
{
    const auto windowButton = [this](int window, int button) {
        // Returns a finder and not a node, so the button is looked up at each call and no pointer
        // outlives its window.
        return [this, window, button] { return childOf(m_Driver, window, button); };
    };
    const auto left = [this] {
        const std::string name = m_Driver.screenName();
        // The scene's name alone does not count as arrival; a transition still running keeps the
        // walk going.
        return (name == "SceneHome" || name == "SceneBlacksmith") &&
               !engine::Director::getInstance()->isTransitionRunning();
    };
    return m_Driver.answerAsks(
        {
            {windowButton(Result::TagMissionWindow, Result::TagNextButton), "missions next"},
            {windowButton(Result::TagRewardWindow, Result::TagNextButton), "reward next"},
            {windowButton(Result::TagLevelUpWindow, Result::TagNextButton), "growth next"},
            {windowButton(Result::TagMaterialWindow, Result::TagNextButton), "materials next"},
            // The score's count-up: a finger taps it through, as a player does.
            {[this] {
                 // Tied to the score's steps because the growth uses a skip layer with the same
                 // tag.
                 return scoreCounting() ? m_Driver.find({kOverlay, Result::TagTouchSkip}) : nullptr;
             },
             "score skip"},
            {[this] {
                 engine::Node* dialog = m_Driver.findTag(Result::TagMessage);
                 return dialog != nullptr
                            ? childOf(m_Driver, Result::TagMessageButton, Result::TagMessageButton, dialog)
                            : nullptr;
             },
             "points message"},
            {windowButton(Result::TagThankYouWindow, Result::TagNextButton), "thank-you next"},
            // The friend request to the helper: yes.
            {[this] {
                 return m_Driver.find({kScreen, Result::TagYesNo, Result::TagYesNo, Result::TagYesNo});
             },
             "friend request yes"},
            {[this] { return atTotals() ? childOf(m_Driver, Result::TagScoreWindow, Result::TagHomeButton) : nullptr; },
             "home"},
        },
        left,
        [this, baseFrames] {
            // Should the skip not take, the count-up's length: the score's gold, once it is known.
            const Result* shown = result();
            // With baseFrames 600 and 1500 gold the budget is 2100 frames. A negative gold figure
            // adds nothing, and once another screen is up the base stands alone.
            return baseFrames + (shown != nullptr ? std::max(0, static_cast<int>(shown->getGold())) : 0);
        },
        "the clear result to go home");
}

} // namespace driver
