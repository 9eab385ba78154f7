/*
 * Taps through the prologue's pictures, then plays the tutorial quest scene by looking again and
 * again for whatever waits for a finger. RoadPrologue counts the pictures and hands the battle to
 * a TutorialQuestWalk with the same driver and listener. In that walk playUntil is the loop: it
 * reports new server requests, tests its goal, swipes when the gauge asks for it, else lets
 * answerOnce tap, and steps a frame itself when neither acted. The walk's counters and its list of
 * taps grow along the way for summaries.
 */
#include "driver/RoadPrologue.h"

#include "driver/ScreenDriver.h"

#include "Layer/HbdLayerDescription.h"
#include "Layer/HbdLayerHeroDetail.h"
#include "System/Dialog/HbdDialog.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "Tutorial/Scene/HbdScenePrologue.h"
#include "Tutorial/Scene/HbdSceneTutorialBasic.h"
#include "VelorinEngine/VleIF.h"

#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"

#include <algorithm>

namespace driver {

using velorin::ScenePrologue;
using velorin::SceneTutorialBasic;

namespace {

// Pauses of the scripts that do not hang on a finger (walks, waits, fades), in frames, with room.
constexpr int kScriptFrames = 30000;
// Converts the boss distance to pixels, so that frameCap can divide it by the map speed.
constexpr float kPixelsPerMeter = 64.0f;

std::string joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& text : texts)
        all += (all.empty() ? "" : " ") + text;
    return all;
}

} // namespace

// The listener is optional, and calling an empty std::function throws, so it is tested first.
void TutorialQuestWalk::say(const std::string& line) const
{
    if (m_Say)
        m_Say(line);
}

void TutorialQuestWalk::sayNewRequests()
{
    // m_RequestsSaid is the index of the first path not yet reported. playUntil sets it to the
    // current size at its start, so requests made before the walk are not told.
    const std::vector<std::string> paths = m_Driver.serverPaths();
    for (; m_RequestsSaid < paths.size(); ++m_RequestsSaid)
        say("request " + paths[m_RequestsSaid]);
}

// The quest's walk to its boss at its map speed, three times over, and the script's own pauses.
int TutorialQuestWalk::frameCap() const
{
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    const auto* info = quest != nullptr ? velorinengine::VleIF::getInstance()->getQuestInfo(quest->questId) : nullptr;
    // Without quest info this is only a default iterator; the next condition tests info first, so
    // the iterator is not compared in that case.
    const auto phase = info != nullptr ? info->phases.find(1) : decltype(info->phases.end()){};
    if (info == nullptr || phase == info->phases.end())
        return kScriptFrames;
    // A map speed of 0 falls back to the phase's own speed, and the floor of 0.1 keeps the divisor
    // below above zero.
    const float speed = std::max(0.1f, phase->second.mapSpeed != 0 ? phase->second.mapSpeed : phase->second.speed);
    const float meters = static_cast<float>(phase->second.boss.distance);
    // For example, a boss at 100 meters and a speed of 2 give 3 * 100 * 64 / 2 = 9600 frames on
    // top of the 30000 for the script.
    return kScriptFrames + static_cast<int>(3.0f * meters * kPixelsPerMeter / speed);
}

bool TutorialQuestWalk::swipeUp()
{
    say("the gauge is full: a swipe up for the special attack");
    // Each phase of the touch gets a frame of its own, and x stays at 320 while y rises by 45, so
    // the stroke is purely vertical.
    m_Driver.touch(engine::Event::TouchPhase::Began, 320, 500);
    m_Driver.step();
    m_Driver.touch(engine::Event::TouchPhase::Moved, 320, 545);
    m_Driver.step();
    m_Driver.touch(engine::Event::TouchPhase::Ended, 320, 545);
    m_Driver.step();
    ++m_Swipes;
    m_SwipeWait = SteadyTarget::kSteadyFrames; // a swipe the battle did not take is given again a little later
    m_Tapped.push_back("swipe up");
    return true;
}

bool TutorialQuestWalk::answerOnce()
{
    auto* quest = dynamic_cast<SceneTutorialBasic*>(m_Driver.screen());
    engine::Node* root = m_Driver.scene();
    if (quest == nullptr || root == nullptr || engine::Director::getInstance()->isTransitionRunning())
        return false;
    struct Ask {
        engine::Node* node;
        const char* what;
    };
    // The order of this list is the priority: the first reachable entry wins, so a message goes
    // before a question, and a talk comes last.
    std::vector<Ask> asks;
    engine::Node* overlay = quest->getOverlayLayer();
    // The message's yes.
    if (engine::Node* message = overlay->getChildByTag(SceneTutorialBasic::kMessageDialogTag))
        asks.push_back({ScreenDriver::findItemBelow(message, SceneTutorialBasic::kMessageButtonTag), "message"});
    // The hero detail's question, then its decision.
    if (engine::Node* question = m_Driver.openYesNoWindow(velorin::LayerHeroDetail::kYesNoTag))
        asks.push_back({question, "question"});
    if (engine::Node* detail = overlay->getChildByTag(SceneTutorialBasic::kHeroDetailTag))
        asks.push_back({CmUtil::getSwfConvBtn(detail->getChildByTag(velorin::LayerHeroDetail::kWindowTag),
                                              velorin::LayerHeroDetail::kActionTag),
                        "decide"});
    // A hero of the choice.
    if (quest->getSeqStep() == 42)
        if (engine::Node* window = quest->getChildByTag(SceneTutorialBasic::kSelectWindowTag))
            asks.push_back({window->getChildByTag(kChosenHero), "hero"});
    // A help page's yes (the scene's, or the game over's).
    if (engine::Node* help = ScreenDriver::findTagBelow(root, velorin::LayerDescription::kWindowTag))
        asks.push_back({ScreenDriver::findTagBelow(help, velorin::LayerDescription::kButtonTag), "help"});
    // A talk that shows its next-page mark.
    if (engine::Node* talk = ScreenDriver::findTagBelow(root, NodeTagTalkDialog)) {
        // The talk is offered only while its window holds the next-page icon; a tap before that
        // would come while the page is not yet waiting for one.
        engine::Node* window = talk->getChildByTag(NodeTagDialogWindow);
        if (window != nullptr && window->getChildByTag(NodeTagDialogNextIcon) != nullptr)
            asks.push_back({window, "talk"});
    }
    const auto found =
        std::find_if(asks.begin(), asks.end(), [](const Ask& ask) { return ScreenDriver::reachable(ask.node); });
    engine::Node* node = found != asks.end() ? found->node : nullptr;
    // The target is asked with this frame's node, or null when nothing waits. Until it reports
    // stillness, false lets playUntil step a frame and ask again.
    if (!m_Target.standsStill(node))
        return false;
    // The target starts over after each answer, so the next thing is judged on its own.
    m_Target.reset();
    // A string copy makes the comparisons below compare text; == on the char pointers would
    // compare addresses.
    const std::string what = found->what;
    if (what == "talk") {
        say("talk, step " + std::to_string(quest->getSeqStep()) + ": \"" + joined(m_Driver.labelTexts(node)) + "\"");
        ++m_Talks;
    } else if (what == "help") {
        say("help page, step " + std::to_string(quest->getSeqStep()) + ": yes");
        ++m_HelpPages;
    } else {
        say(what + ", step " + std::to_string(quest->getSeqStep()));
    }
    m_Tapped.push_back(what);
    // The node found for a question is the whole window, not a button, so the answer goes through
    // the driver by the window's tag.
    if (what == "question")
        return m_Driver.answerYesNo(velorin::LayerHeroDetail::kYesNoTag, true);
    return m_Driver.tapNode(node, "the " + what);
}

bool TutorialQuestWalk::playTo(const std::string& screenName)
{
    // The name may already match while the transition still runs, so both are needed for the
    // handover.
    const bool reached = playUntil(
        [this, &screenName] {
            return m_Driver.screenName() == screenName && !engine::Director::getInstance()->isTransitionRunning();
        },
        screenName);
    if (reached)
        say("the tutorial quest scene hands over to " + screenName);
    return reached;
}

bool TutorialQuestWalk::playUntil(const std::function<bool()>& done, const std::string& what)
{
    m_RequestsSaid = m_Driver.serverPaths().size();
    // The cap is worked out once, from the quest the play data holds when the walk starts.
    const int cap = frameCap();
    bool gameOver = false;
    for (int frame = 0; frame < cap; ++frame) {
        sayNewRequests();
        if (done())
            return true;
        // While another screen shows there is nothing to answer, and frames just pass until the
        // goal or the cap.
        auto* quest = dynamic_cast<SceneTutorialBasic*>(m_Driver.screen());
        if (quest == nullptr) {
            m_Driver.step();
            continue;
        }
        // Only the change from zero to nonzero counts as a game over; without the remembered flag,
        // every pass with the popup open would add one.
        const bool over = quest->getGameOverCount() != 0;
        if (over && !gameOver) {
            say("the party is down: the game-over popup");
            ++m_GameOvers;
        }
        gameOver = over;
        if (m_SwipeWait > 0)
            --m_SwipeWait;
        // The swipe is tried before any tap, and only while no help page is open and the wait from
        // the last swipe has run down. swipeUp steps three frames within one pass, so the cap
        // counts passes of this loop.
        if (quest->getSequence() == SceneTutorialBasic::SeqPrologue && quest->getSeqStep() == 27 &&
            quest->getGaugeEffect() && !quest->getHelpOpen() && m_SwipeWait == 0 && m_SwipesOn) {
            swipeUp();
            continue;
        }
        if (answerOnce())
            continue;
        m_Driver.step();
    }
    return m_Driver.fail("the tutorial quest did not reach " + what + " in " + std::to_string(cap) +
                         " frames (sequence " + std::to_string(m_Driver.sequence()) + " step " +
                         std::to_string(m_Driver.seqStep()) + ")");
}

bool RoadPrologue::tapNextPicture()
{
    if (!m_Driver.waitFor<ScenePrologue>(ScenePrologue::SeqInsert, ScenePrologue::InsertWaitTap, kPictureFrames))
        return false;
    // The number of the picture about to be tapped. It is stored only after the tap has succeeded,
    // so a failure leaves the count at the pictures really tapped.
    const int shown = m_PicturesTapped + 1;
    if (m_Say) {
        std::string talk;
        if (engine::Node* dialog = m_Driver.find({velorin::SceneBase::kOverlayLayerTag, dialogtag::kTalkDialog}))
            talk = joined(m_Driver.labelTexts(dialog));
        m_Say("picture " + std::to_string(shown) + " of " + std::to_string(ScenePrologue::kPictureCount) +
              ", the guide: \"" + talk + "\"; a tap");
    }
    if (!m_Driver.tapNode(m_Driver.find({velorin::SceneBase::kScreenLayerTag, ScenePrologue::kPictureTag}),
                          "prologue picture " + std::to_string(shown)))
        return false;
    m_PicturesTapped = shown;
    return true;
}

bool RoadPrologue::playPictures()
{
    for (int picture = 1; picture <= ScenePrologue::kPictureCount; ++picture)
        if (!tapNextPicture())
            return false;
    if (m_Say)
        m_Say("the show is over: quest 1 starts on the server");
    return m_Driver.waitForScreen("SceneTutorialBasic", kQuestStartFrames);
}

bool RoadPrologue::playBattle()
{
    if (m_Say)
        m_Say("the prologue battle: talks, three help pages, the special attack, the boss, the hero choice");
    // The walk is a temporary, so its counters end with this call; a caller that needs them has to
    // hold a TutorialQuestWalk itself.
    return TutorialQuestWalk(m_Driver, m_Say).playTo("SceneTutorialHome");
}

bool RoadPrologue::play()
{
    return playPictures();
}

} // namespace driver
