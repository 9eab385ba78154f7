/*
 * Plays a whole quest from the home and back, with a seed and scripted touches so that a run can
 * be repeated. playRoad holds the order: idle home, quest question, party confirmation, the quest,
 * the result screens that fit its end, and the idle home again. playQuest sends the script's
 * touches by frame number and returns how the quest ended; QuestEnd::None stands for a failure and
 * stops the road. The home and result stretches pass answerAsks a list of named node finders, an
 * end condition and a frame cap.
 */
#include "driver/RoadQuest.h"

#include "driver/ClearResultWalk.h"
#include "driver/RoadBlacksmithShop.h"
#include "driver/RoadTaps.h"
#include "driver/ScreenDriver.h"

#include "Layer/HbdLayerDescription.h"
#include "Layer/HbdLayerFriend.h"
#include "Layer/HbdLayerYesNo.h"
#include "Scene/HbdSceneGameBasic.h"
#include "Scene/HbdSceneGameRetireResult.h"
#include "Scene/HbdSceneHome.h"

#include "engine/Button.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Scene.h"

#include <algorithm>
#include <functional>

namespace driver {

namespace {

using velorin::SceneBase;
using velorin::SceneGameBasic;
using velorin::SceneGameRetireResult;
using velorin::SceneHome;

// The game-over popup's nodes, as the quest scene and the popup tag them.
constexpr int kGameOverPopup = 2300007;
constexpr int kRevivalYesNo = 2800001;
constexpr int kRetireYesNo = 400023;

bool transitionRunning()
{
    return engine::Director::getInstance()->isTransitionRunning();
}

// The child with the tag of the first node with the window tag (a window and its button).
engine::Node* childOf(const ScreenDriver& driver, int windowTag, int childTag, engine::Node* root = nullptr)
{
    engine::Node* window = driver.findTag(windowTag, root);
    return window != nullptr ? window->getChildByTag(childTag) : nullptr;
}

// A menu item inside its menu of the same tag, below the root.
engine::Node* menuItem(const ScreenDriver& driver, int tag, engine::Node* root)
{
    return childOf(driver, tag, tag, root);
}

} // namespace

// Goes from the window to its menu to the item and gives null when a link is missing, so it can
// serve as a finder while the question is not open.
engine::Node* RoadQuest::yesNoItem(int windowTag, bool yes) const
{
    engine::Node* window = m_Driver.openYesNoWindow(windowTag);
    engine::Node* menu = window != nullptr ? window->getChildByTag(velorin::LayerYesNo::kMenuTag) : nullptr;
    return menu != nullptr ? menu->getChildByTag(yes ? velorin::LayerYesNo::kYesTag : velorin::LayerYesNo::kNoTag)
                           : nullptr;
}

bool RoadQuest::idleAtHome() const
{
    // Another kind of screen casts to null and counts as not idle, so this can be polled while
    // scenes change.
    const auto* home = dynamic_cast<const SceneHome*>(m_Driver.screen());
    return home != nullptr && !transitionRunning() && home->getSequence() == SceneHome::SeqInit &&
           home->getSeqStep() == -1 && !home->existConnectingLayer();
}

void RoadQuest::startReplayableRun(uint64_t seed)
{
    // Battle timers read whole milliseconds of the game's clock: on the frame clock, a run that
    // starts on a whole second with the same seed and touches is the same run, whatever came
    // before it.
    engine::Clock& clock = engine::Clock::shared();
    // Only a virtual clock can be moved forward; on any other the seed is all that is set.
    if (clock.isVirtual()) {
        // At 12300000 microseconds the rest is 300000, so the clock advances 0.7 seconds to 13
        // seconds. A time already on a whole second is left alone, as the sum would otherwise add
        // a full second.
        const int64_t intoSecond = clock.nowMicros() % 1000000;
        if (intoSecond != 0)
            clock.advance(static_cast<double>(1000000 - intoSecond) / 1e6);
    }
    engine::Random::seedStreams(seed);
}

bool RoadQuest::toIdleHome()
{
    return answerAsks(
        {
            {[this] { return m_Driver.findTag(SceneHome::kListBack, m_Driver.findTag(SceneHome::kNoticeWindow)); },
             "notices back"},
            {[this] {
                 // The window is searched for only inside the popup, and the back item only inside
                 // that window; each missing link gives null.
                 engine::Node* popup = m_Driver.findTag(SceneHome::kFriendPopup);
                 engine::Node* window =
                     popup != nullptr ? m_Driver.findTag(velorin::LayerFriend::kWindowTag, popup) : nullptr;
                 return window != nullptr ? menuItem(m_Driver, velorin::LayerFriend::kBackTag, window) : nullptr;
             },
             "friend requests back"},
        },
        [this] { return idleAtHome(); }, kScreenFrames, "home to idle");
}

bool RoadQuest::toQuestQuestion(int position)
{
    // The walk lives only in this method, so its quest number is copied to the member before it
    // goes.
    QuestWalk walk(m_Driver);
    if (!walk.toQuestQuestion(position))
        return false;
    m_QuestNo = walk.getQuestNo();
    return true;
}

bool RoadQuest::toQuestScene(const SQuestScript& script)
{
    QuestWalk walk(m_Driver);
    if (!walk.toPartyConfirmation())
        return false;
    // Seeding comes after the party confirmation and right before the start, so the frames and
    // random draws spent on the way there do not change the run.
    startReplayableRun(script.seed);
    return walk.start();
}

RoadQuest::QuestEnd RoadQuest::playQuest(const SQuestScript& script)
{
    // Indexed by a script touch's phase: 0 began, 1 moved, 2 ended.
    static constexpr engine::Event::TouchPhase kPhases[] = {
        engine::Event::TouchPhase::Began, engine::Event::TouchPhase::Moved, engine::Event::TouchPhase::Ended};
    // Index of the first touch not yet sent. The script's touches must be in frame order, since an
    // entry with a late frame holds back those behind it.
    size_t next = 0;
    SteadyTarget helpTarget;
    // The counter is a member, so the number of frames the quest took outlives the loop.
    for (m_QuestFrames = 0; m_QuestFrames < script.frameCap; ++m_QuestFrames) {
        const auto* quest = dynamic_cast<const SceneGameBasic*>(m_Driver.screen());
        if (quest == nullptr || quest->getSequence() == SceneGameBasic::SeqClear)
            break;
        if (quest->getSequence() == SceneGameBasic::SeqGameOver)
            return QuestEnd::WipedOut;
        // A player holding start items meets the help page on them once: its button, once it
        // stands still.
        engine::Node* help = m_Driver.find(
            {SceneBase::kScreenLayerTag, SceneGameBasic::kItemHelpTag, velorin::LayerDescription::kWindowTag});
        engine::Node* helpYes = help != nullptr ? help->getChildByTag(velorin::LayerDescription::kButtonTag) : nullptr;
        // A button that cannot be reached is passed as null, so the target watches only one that a
        // finger could press.
        if (helpTarget.standsStill(ScreenDriver::reachable(helpYes) ? helpYes : nullptr)) {
            if (!m_Driver.tapNode(helpYes, "item help yes"))
                return QuestEnd::None;
            helpTarget.reset();
        }
        // Touches due by this frame go out together before the step. With <= instead of ==, one
        // whose frame has already passed is still sent.
        for (; next < script.touches.size() && script.touches[next].frame <= m_QuestFrames; ++next) {
            const SQuestTouch& touch = script.touches[next];
            // The clamp keeps the table index in range: a phase of 5 is sent as ended, a negative
            // one as began.
            m_Driver.touch(kPhases[std::clamp(touch.phase, 0, 2)], touch.x, touch.y);
        }
        m_Driver.step();
    }
    // The loop ends on a clear, on another screen or at the cap, so the screen is looked at
    // afresh. A clear reached on the very last frame still counts.
    const auto* quest = dynamic_cast<const SceneGameBasic*>(m_Driver.screen());
    if (quest != nullptr && quest->getSequence() == SceneGameBasic::SeqClear)
        return m_Driver.waitForScreen("SceneGameResult", kScreenFrames * 2) ? QuestEnd::Cleared : QuestEnd::None;
    // The scene may have gone on to the retire result without SeqGameOver having been seen in the
    // loop; that is a wipe-out too.
    if (m_Driver.screenName() == "SceneGameRetireResult")
        return QuestEnd::WipedOut;
    m_Driver.fail("the quest did not end within " + std::to_string(script.frameCap) + " frames");
    return QuestEnd::None;
}

bool RoadQuest::clearResultToHome()
{
    // A material box over capacity sends the player to the blacksmith, who sells the surplus and
    // comes back to the result.
    for (int detour = 0; detour < 2; ++detour) {
        const bool walked = ClearResultWalk(m_Driver).toHomeOrBlacksmith(kResultFrames);
        // One test serves two outcomes: a failed walk returns false, and an arrival at the home
        // returns true. Anything else means that the blacksmith has the player.
        if (!walked || m_Driver.screenName() == "SceneHome")
            return walked;
        if (!RoadBlacksmithShop(m_Driver).sellSurplusForResult())
            return false;
    }
    return m_Driver.fail("the clear result sent the player to the blacksmith twice");
}

bool RoadQuest::gameOverToRetireResult()
{
    m_MetGameOverPopup = false;
    // Wraps a finder so that it runs only while the popup exists. As a side effect it notes that
    // the popup was met, and the flag stays set after the popup has gone.
    const auto inPopup = [this](const std::function<engine::Node*(engine::Node*)>& find) {
        // find is captured by value, because the reference parameter may be gone by the time the
        // returned finder is called.
        return [this, find]() -> engine::Node* {
            engine::Node* popup = m_Driver.findTag(kGameOverPopup);
            m_MetGameOverPopup = m_MetGameOverPopup || popup != nullptr;
            return popup != nullptr ? find(popup) : nullptr;
        };
    };
    // The revival is refused and the retirement accepted, since this road is meant to end in the
    // retire result.
    return answerAsks(
        {
            {inPopup([this](engine::Node* popup) {
                 engine::Node* help = m_Driver.findTag(velorin::LayerDescription::kWindowTag, popup);
                 return help != nullptr ? m_Driver.findTag(velorin::LayerDescription::kButtonTag, help) : nullptr;
             }),
             "help page yes"},
            {inPopup([this](engine::Node*) { return yesNoItem(kRetireYesNo, true); }), "retire yes"},
            {inPopup([this](engine::Node*) { return yesNoItem(kRevivalYesNo, false); }), "revival no"},
        },
        [this] { return m_Driver.screenName() == "SceneGameRetireResult" && !transitionRunning(); }, kResultFrames,
        "the game over to reach the retire result");
}

bool RoadQuest::retireResultToHome()
{
    return answerAsks(
        {{[this] {
              return childOf(m_Driver, SceneGameRetireResult::TagResultWindow, SceneGameRetireResult::kHomeButtonTag);
          },
          "home"}},
        [this] { return m_Driver.screenName() == "SceneHome" && !transitionRunning(); }, kResultFrames,
        "the retire result to go home");
}

bool RoadQuest::playRoad(const SQuestScript& script, int position, QuestEnd expected)
{
    if (!toIdleHome() || !toQuestQuestion(position) || !toQuestScene(script))
        return false;
    const QuestEnd end = playQuest(script);
    if (end == QuestEnd::None)
        return false;
    // A quest played to the wrong end fails the road, and the message names the end that did come.
    if (end != expected)
        return m_Driver.fail(end == QuestEnd::Cleared ? "the party cleared the quest" : "the party was wiped out");
    // && binds tighter than ?:, so the branch after the colon is both walks, and its second runs
    // only if the first succeeded.
    const bool walked =
        end == QuestEnd::Cleared ? clearResultToHome() : gameOverToRetireResult() && retireResultToHome();
    return walked && toIdleHome();
}

bool RoadQuest::playRoadTwo(const SQuestScript& script)
{
    return playRoad(script, kFirstOpenQuest, QuestEnd::Cleared);
}

bool RoadQuest::playRoadThree(const SQuestScript& script)
{
    return playRoad(script, kNewestQuest, QuestEnd::WipedOut);
}

SQuestScript roadTwoScript()
{
    // A slow drag takes the party to the right of the road and, later, back to its middle.
    SQuestScript script;
    script.seed = 2;
    // Adds 22 touches: one that begins, 20 moves in equal parts and one that ends at the target.
    // drag(120, 320, 440) begins at frame 120, moves 6 pixels a frame from 326 at frame 121 to 440
    // at frame 140, and ends at frame 141.
    const auto drag = [&script](int frame, float fromX, float toX) {
        script.touches.push_back({frame, 0, fromX, 300});
        for (int step = 1; step <= 20; ++step)
            script.touches.push_back({frame + step, 1, fromX + (toX - fromX) * static_cast<float>(step) / 20, 300});
        script.touches.push_back({frame + 21, 2, toX, 300});
    };
    // The earlier drag is added first and ends long before frame 900, which keeps the touches in
    // the frame order playQuest needs.
    drag(120, 320, 440);
    drag(900, 440, 320);
    return script;
}

SQuestScript roadThreeScript()
{
    // Only the seed is set; with no touches, the party gets no steering for the whole quest, and
    // playRoadThree expects it to be wiped out.
    SQuestScript script;
    script.seed = 3;
    return script;
}

} // namespace driver
