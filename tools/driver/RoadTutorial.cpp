/*
 * Plays the tutorial from whichever of its screens is up until a named screen is reached.
 * playUntil takes one screen per visit and playScreen decides how to play it: the prologue and the
 * battle quest have walkers of their own, while the rest give the driver a set of finders for the
 * next node to tap. The finders read the live scene and return null when they have nothing to
 * offer. The same wait's end check runs watch, which reports the guide's talks and questions, and
 * it also stops the walk on a network error.
 */
#include "driver/RoadTutorial.h"

#include "driver/RoadPrologue.h"
#include "driver/ScreenDriver.h"

#include "Layer/HbdLayerConnecting.h"
#include "Layer/HbdLayerStory.h"
#include "Layer/HbdLayerYesNo.h"
#include "Scene/HbdSceneGameResultWindows.h"
#include "System/HbdPlaydata.h"
#include "Tutorial/Scene/HbdSceneTutorialBasic.h"
#include "Tutorial/Scene/HbdSceneTutorialHome.h"
#include "Tutorial/Scene/HbdSceneTutorialMission.h"
#include "Tutorial/Scene/HbdSceneTutorialResult.h"

#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/InputHooks.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace driver {

namespace {

constexpr const char* kArrowPicture = "commn_icon_tutorialarrow.png";
constexpr int kOverlay = velorin::SceneBase::kOverlayLayerTag;
constexpr int kScreen = velorin::SceneBase::kScreenLayerTag;
constexpr int kStartWaits = 3; // the quest selection's party step that takes the start button

const char* const kTutorialScreens[] = {
    "ScenePrologue",       "SceneTutorialBasic", "SceneTutorialHome",       "SceneTutorialMission",
    "SceneTutorialResult", "SceneTutorialBar",   "SceneTutorialBlacksmith", "SceneTutorialTown",
};

bool isArrow(const engine::Node* node)
{
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    // The picture's name may be a sprite frame's or a file's, so both are compared.
    return sprite != nullptr &&
           (sprite->getSpriteFrameName() == kArrowPicture || sprite->getFileName() == kArrowPicture);
}

// Every node a shown arrow sits on, in tree order (the last drawn last).
void collectArrowTargets(engine::Node* node, std::vector<engine::Node*>& out)
{
    // A hidden node hides everything below it, so its whole branch is left out.
    if (!node->isVisible())
        return;
    for (engine::Node* child : node->getChildren()) {
        // The parent is collected, not the arrow: the arrow is only the pointer, and the node it
        // sits on is what gets tapped.
        if (isArrow(child) && child->isVisible())
            out.push_back(node);
        collectArrowTargets(child, out);
    }
}

// The yes item of any open yes/no layer below the root.
engine::Node* openYesBelow(engine::Node* root)
{
    if (root == nullptr)
        return nullptr;
    for (engine::Node* child : root->getChildren()) {
        if (auto* layer = dynamic_cast<velorin::LayerYesNo*>(child)) {
            // Each layer names its own window tag, so a question is found without knowing which
            // one the guide asks.
            engine::Node* window = layer->getChildByTag(layer->getWindowTag());
            engine::Node* menu = window != nullptr ? window->getChildByTag(velorin::LayerYesNo::kMenuTag) : nullptr;
            auto* yes = menu != nullptr
                            ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(velorin::LayerYesNo::kYesTag))
                            : nullptr;
            // A disabled yes does not end the search; it goes on below this layer and then through
            // the siblings.
            if (yes != nullptr && yes->isEnabled())
                return yes;
        }
        if (engine::Node* found = openYesBelow(child))
            return found;
    }
    return nullptr;
}

// The button of a message dialog below the root; a talk's own dialog is no message.
engine::Node* messageBelow(engine::Node* root)
{
    if (root == nullptr)
        return nullptr;
    for (engine::Node* child : root->getChildren()) {
        // The whole branch of the talk is skipped, not just its top node, since waitingTalk
        // handles it.
        if (child->getTag() == NodeTagTalkDialog)
            continue;
        if (child->getTag() == NodeTagDialog)
            if (engine::MenuItem* button = ScreenDriver::findItemBelow(child, NodeTagDialogButton))
                return button;
        if (engine::Node* found = messageBelow(child))
            return found;
    }
    return nullptr;
}

std::string joinedLabels(const ScreenDriver& driver, const engine::Node* root)
{
    std::string text;
    // Empty labels are left out and the others joined by one space: "Go", "" and "on" give "Go
    // on". A talk without any text gives an empty string, which watch reports in its own words.
    for (const std::string& label : driver.labelTexts(root))
        if (!label.empty())
            text += (text.empty() ? "" : " ") + label;
    return text;
}

} // namespace

bool RoadTutorial::onTutorialScreen() const
{
    const std::string name = m_Driver.screenName();
    // Names must match exactly. playUntil uses this to stop as soon as the chain leaves the
    // tutorial for a screen that is not its target.
    return std::find(std::begin(kTutorialScreens), std::end(kTutorialScreens), name) != std::end(kTutorialScreens);
}

void RoadTutorial::tell(const std::string& line) const
{
    if (m_Say)
        m_Say(line);
}

engine::Node* RoadTutorial::waitingTalk() const
{
    engine::Node* talk = m_Driver.find({kOverlay, NodeTagTalkDialog});
    engine::Node* window = talk != nullptr ? talk->getChildByTag(NodeTagDialogWindow) : nullptr;
    // A talk that waits for a tap shows the next-page mark; one that waits for the screen has none.
    return window != nullptr && ScreenDriver::findTagBelow(window, NodeTagDialogNextIcon) != nullptr ? window : nullptr;
}

engine::Node* RoadTutorial::yesButton() const
{
    return openYesBelow(m_Driver.scene());
}

engine::Node* RoadTutorial::messageButton() const
{
    return messageBelow(m_Driver.scene());
}

// Unlike the other finders this one also acts: it types the name. The box is filled only while it
// is empty, so being asked again on later frames does not type the name twice.
engine::Node* RoadTutorial::nameDecideButton()
{
    auto* home = dynamic_cast<velorin::SceneTutorialHome*>(m_Driver.screen());
    engine::Node* window = home != nullptr ? home->getChildByTag(velorin::SceneTutorialHome::kNameWindowTag) : nullptr;
    if (window == nullptr || home->getNameEditBox() == nullptr)
        return nullptr;
    // The name is typed as soon as the box takes it; the decide button is the tap that follows.
    if (home->getNameEditBox()->getText().empty() && ScreenDriver::reachable(home->getNameEditBox()) &&
        engine::InputHooks::typeInto(home->getNameEditBox(), m_Name))
        tell("the name typed: " + m_Name);
    return window->getChildByTag(velorin::SceneTutorialHome::kDecideButtonTag);
}

engine::Node* RoadTutorial::storyPage() const
{
    engine::Node* story = m_Driver.find({kScreen, velorin::LayerStory::kTag});
    // The story may hang below the screen layer or directly on the screen, so the second place is
    // tried when the first has nothing.
    if (story == nullptr && m_Driver.screen() != nullptr)
        story = m_Driver.screen()->getChildByTag(velorin::LayerStory::kTag);
    return story != nullptr ? story->getChildByTag(velorin::LayerStory::kTalkTag) : nullptr;
}

engine::Node* RoadTutorial::resultButton() const
{
    using Tags = velorin::ResultTags;
    if (m_Driver.screenName() != "SceneTutorialResult")
        return nullptr;
    // The windows that can lie over the score are tried first, and the first reachable next button
    // wins. The score window's home button is offered only when none of them can be tapped.
    for (int window : {Tags::TagMissionWindow, Tags::TagRewardWindow, Tags::TagLevelUpWindow, Tags::TagMaterialWindow,
                       Tags::TagThankYouWindow}) {
        engine::Node* next = m_Driver.find({kScreen, window, Tags::TagNextButton});
        if (ScreenDriver::reachable(next))
            return next;
    }
    return m_Driver.find({kScreen, Tags::TagScoreWindow, velorin::SceneTutorialResult::kHomeButtonTag});
}

engine::Node* RoadTutorial::missionButton() const
{
    // The second visit shows no arrow on the helpers and the start button: a player takes the
    // first helper, then starts.
    using velorin::SceneTutorialMission;
    auto* mission = dynamic_cast<SceneTutorialMission*>(m_Driver.screen());
    if (mission == nullptr)
        return nullptr;
    if (mission->getSequence() == SceneTutorialMission::SeqFriendList)
        return mission->getHelperChooseButton(0);
    // Earlier steps of the party screen give null, so start is offered only once the screen takes
    // it.
    if (mission->getSequence() == SceneTutorialMission::SeqQuestConf && mission->getSeqStep() == kStartWaits)
        return mission->getStartButton();
    return nullptr;
}

engine::Node* RoadTutorial::arrowTarget() const
{
    std::vector<engine::Node*> targets;
    if (engine::Node* root = m_Driver.scene())
        collectArrowTargets(root, targets);
    // The last one drawn that a finger can reach: an arrow under a window that opened since is
    // covered, the window's own is not.
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (ScreenDriver::reachable(*it))
            return *it;
    return nullptr;
}

bool RoadTutorial::showsNetworkError() const
{
    auto* layer = dynamic_cast<velorin::LayerConnecting*>(m_Driver.find({kOverlay, NodeTagConnecting}));
    // The connecting layer being there is not an error by itself; only its error state counts.
    return layer != nullptr && layer->getState() == velorin::LayerConnecting::StateError;
}

void RoadTutorial::watch()
{
    engine::Node* talk = m_Driver.find({kOverlay, NodeTagTalkDialog});
    const std::string text = talk != nullptr ? joinedLabels(m_Driver, talk) : std::string();
    // A talk counts as new when its node or its text differs from the last frame's, so two pages
    // shown in one dialog count as 2 while a page that stays up counts once.
    if (talk != nullptr && (talk != m_TalkNodeSeen.get() || text != m_TalkSeen)) {
        ++m_Talks;
        tell(text.empty() ? std::string("the guide speaks (a text the content lacks)") : "the guide: \"" + text + "\"");
    }
    m_TalkNodeSeen.reset(talk);
    // Both values are stored on every frame, also when no talk is up, so the same text counts
    // again if the guide repeats it after closing.
    m_TalkSeen = text;
    engine::Node* question = yesButton();
    if (question != nullptr && question != m_QuestionSeen.get()) {
        ++m_Questions;
        tell("a question (the guide asks it): yes");
    }
    // Questions are told apart by their button's node alone, so one that stays open over many
    // frames counts once.
    m_QuestionSeen.reset(question);
}

bool RoadTutorial::playScreen()
{
    const std::string name = m_Driver.screenName();
    if (name == "ScenePrologue")
        return RoadPrologue(m_Driver, m_Say).play();
    if (name == "SceneTutorialBasic") {
        // The battles need more than taps (a swipe, a hero chosen): their own walk plays them.
        return TutorialQuestWalk(m_Driver, m_Say)
            .playUntil(
                [this] {
                    // A new name is not enough: the transition has to be over too, so that the
                    // next visit starts on a settled screen.
                    return m_Driver.screenName() != "SceneTutorialBasic" &&
                           !engine::Director::getInstance()->isTransitionRunning();
                },
                "the end of the tutorial's quest");
    }
    const std::vector<ScreenDriver::SAsk> asks = {
        {[this] { return waitingTalk(); }, "the guide's talk"},
        {[this] { return yesButton(); }, "yes"},
        {[this] { return messageButton(); }, "the message's button"},
        {[this] { return nameDecideButton(); }, "decide the name"},
        {[this] { return storyPage(); }, "the story's page"},
        {[this] { return resultButton(); }, "the result window's button"},
        {[this] { return arrowTarget(); }, "what the guide's arrow points at"},
        {[this] { return missionButton(); }, "the first helper, or start"},
    };
    bool failed = false;
    const auto left = [this, &name, &failed] {
        if (showsNetworkError()) {
            // Returning true ends the driver's wait as if the screen were finished; the flag then
            // tells this case from a real end once the wait returns.
            failed = true;
            return true;
        }
        watch();
        return m_Driver.screenName() != name && !engine::Director::getInstance()->isTransitionRunning();
    };
    // The stamina lesson fills one point a frame.
    const auto cap = [] { return kScreenFrames + Playdata::getInstance()->getValStaminaMax(); };
    // The cap goes in as a function, so the stamina maximum is read when the driver calls it; a
    // maximum of 100 allows 100 frames more.
    if (!m_Driver.answerAsks(asks, left, cap, "the end of " + name))
        return false;
    if (failed) {
        // This returns false without calling the driver's fail, so the member flag is what tells a
        // network error from a screen that got stuck.
        m_NetworkError = true;
        tell(name + " shows the network error");
        return false;
    }
    return true;
}

bool RoadTutorial::playToHome()
{
    return playUntil("SceneHome");
}

bool RoadTutorial::playUntil(const std::string& screen)
{
    // Cleared at the start, so the flag speaks only of the latest walk.
    m_NetworkError = false;
    // Each screen leads on to another; the chain is a fixed number of visits, so a screen that
    // keeps coming back is a loop, not a longer tutorial.
    constexpr int kMostVisits = 24;
    for (int visit = 0; visit < kMostVisits; ++visit) {
        // The target is tested before the tutorial's own list, because home is not on that list.
        // If the target is a tutorial screen, the walk stops on reaching it without playing it.
        // The test opens each visit, so the last one, the 24th, can still find the target after 23
        // screens played.
        if (m_Driver.screenName() == screen)
            return true;
        if (!onTutorialScreen())
            return m_Driver.fail("the tutorial led to " + m_Driver.screenName());
        if (!playScreen())
            return false;
    }
    return m_Driver.fail("the tutorial did not end after " + std::to_string(kMostVisits) + " screens");
}

} // namespace driver
