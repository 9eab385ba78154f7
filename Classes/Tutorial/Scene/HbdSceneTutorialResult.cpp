/*
 * Drives the tutorial result as a state machine: update passes each frame to the handler of the
 * current sequence, and the handler acts on m_SeqStep. An m_SeqFrame of 0 marks a step's first
 * frame, so that windows and talks are made once. A step ends when its handler calls setStep, when
 * a talk leads on to the step it was given, or when a button callback moves on after checking the
 * current step. init has to come first, because it fixes the stage, the mission check and
 * m_Perfect for the later sequences. Gold and experience are written along the way; the tutorial
 * step is marked only in homeCb, just before the save.
 */
#include "Tutorial/Scene/HbdSceneTutorialResult.h"

#include "Layer/HbdLayerResultMission.h"
#include "Layer/HbdLayerYesNo.h"
#include "Scene/SceneFactory.h"
#include "Scene/SceneResultBase.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/MasterLookup.h"
#include "System/Network/HbdNetCom.h"
#include "System/WindowLabels.h"
#include "Tutorial/Scene/TutorialTalk.h"
#include "Tutorial/System/HbdTutorialManager.h"
#include "Tutorial/System/TutorialProgress.h"
#include "Utility/kputil/KpLog.h"

#include "engine/Button.h"
#include "engine/Scene.h"

#include <algorithm>

namespace velorin {

namespace {

constexpr int kGuide = 1;
constexpr int kTalkZ = 6000;
constexpr int kFriendTalkZ = 6100;
constexpr int kYesNoZ = 6000;
// Tested with > after the increment, so a gap of 1 lasts two updates: the count reaches 1, then 2,
// and only then does step 3 show the next reward.
constexpr int kRewardGapFrames = 1;
constexpr int kFriendWaitFrames = 50;
constexpr int kTotalWaitFrames = 50;

// 1 while the first tutorial result is the next step, 2 for the second, 0 for neither.
int resultStage(const Playdata& playdata)
{
    switch (tutorialProgress(playdata).place) {
    case ETutorialPlace::Quest2: return 1;
    case ETutorialPlace::Quest3: return 2;
    default: return 0;
    }
}

} // namespace

engine::Scene* SceneTutorialResult::createScene(ECmMenu menu, bool fade)
{
    SceneTutorialResult* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

// Returns an autoreleased screen, or null when init fails. The failed one is deleted directly, as
// it has not yet been handed to autorelease.
SceneTutorialResult* SceneTutorialResult::create()
{
    auto* screen = new SceneTutorialResult();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool SceneTutorialResult::init()
{
    if (!SceneBase::init())
        return false;
    m_SaveType = SaveTypeQuestResult;
    m_SaveMode = SaveModeTutorial;
    Playdata* pd = Playdata::getInstance();
    SPlaydataQuest* quest = pd->getDataQuest();
    // Later methods such as questFinishConfShow and showMaterialWindow dereference the quest
    // record without asking again; they rely on this refusal.
    if (quest == nullptr || quest->questId < 1) {
        KPLOG("no tutorial quest to show a result for");
        return false;
    }
    // Stage 0 does not fail the screen. firstResult is true for it as well, so the guide still
    // talks, and homeCb later leaves the progress unmarked.
    m_Stage = resultStage(*pd);
    if (m_Stage == 0)
        KPLOG("the tutorial's progress has no result to give: the result only leads home");
    if (quest->questId == 3)
        pd->setValQuestItemMaterial(8, 1);
    for (const auto& [enemy, kills] : quest->enemyKillCnt)
        if (kills > 0)
            pd->getEnemy(enemy);
    // The check is kept for the whole screen: seqMission shows its rewards and homeCb writes the
    // material ones.
    if (const velorinengine::SQuestInfo* info = MasterLookup::current().quest(quest->questId))
        m_Check = ResultRules::checkMissions(*info, *quest);
    if (m_Check.cleared())
        pd->setQuestClear();
    // The battle's runner knows whether a hero fell in the run.
    m_Perfect = TutorialManager::getInstance()->getPerfect();
    setSequence(SeqMission);
    return true;
}

void SceneTutorialResult::onEnter()
{
    SceneBase::onEnter();
    selectDisableTabTogglebutton({0, 1, 2, 3, 4, 5}, false);
    setVisibleHeroDeckWindow(false);
    if (const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest())
        m_Friend = quest->friendData;
    scheduleUpdate();
}

void SceneTutorialResult::onExit()
{
    SceneBase::onExit();
    unscheduleUpdate();
}

// Runs one step of one sequence per frame. A step set inside a handler is acted on in the next
// update, not in the same one.
void SceneTutorialResult::update(float dt)
{
    SceneBase::update(dt);
    switch (m_Sequence) {
    case SeqMission: seqMission(); break;
    case SeqLevelUp: seqLevelUp(); break;
    case SeqMaterial: seqMaterial(); break;
    case SeqScore: seqScore(); break;
    case SeqFriendReqest: seqFriendReqest(); break;
    case SeqTotal: seqTotal(); break;
    default: break;
    }
}

// Step and frame count change together, because the first-frame tests depend on it: a count
// carried over from the old step would skip the new step's windows and talks.
void SceneTutorialResult::setStep(int step)
{
    m_SeqStep = step;
    m_SeqFrame = 0;
}

// next is the step that follows the talk. With -1 the talk moves nothing, so the caller or a
// button has to lead on.
void SceneTutorialResult::talk(const std::string& key, int next, bool animated, int z)
{
    addTutorialTalk(*this, key, kGuide, next, animated, z);
}

// ---- Missions and rewards ----

void SceneTutorialResult::seqMission()
{
    // Rewards loop through steps 3 and 4 until none is left. With two of them the steps run 3, 4,
    // 3, 5: rewardGetCb picks 4 after the first and 5 after the second.
    switch (m_SeqStep) {
    case 0:
        talk("comment_tutorial_result_1_msg1", -1);
        setStep(1);
        break;
    case 1:
        if (m_SeqFrame++ == 0) {
            questFinishConfShow();
            setStep(2);
        }
        break;
    case 3:
        if (m_SeqFrame++ == 0)
            showRewardWindow();
        break;
    case 4:
        if (++m_SeqFrame > kRewardGapFrames)
            setStep(3);
        break;
    case 5: setSequence(SeqLevelUp); break;
    default: break; // 2: the popup's end moves on
    }
}

// The popup's callback chooses the way on: to the reward loop when the check holds rewards,
// otherwise to a next button added to the popup itself. Both the callback and the button act only
// in step 2, so a repeated call or tap changes nothing.
void SceneTutorialResult::questFinishConfShow()
{
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    LayerResultMission* popup = LayerResultMission::create(
        quest, MasterLookup::current().quest(quest->questId), ResultMissionKindQuest, {[this] {
            if (m_Sequence != SeqMission || m_SeqStep != 2)
                return;
            if (!m_Check.rewards.empty()) {
                setStep(3);
                return;
            }
            engine::Node* mission = getChildByTag(TagMissionWindow);
            // A next button already there ends the callback, which keeps a second one from being
            // stacked on it.
            if (mission == nullptr || mission->getChildByTag(TagNextButton) != nullptr)
                return;
            if (engine::Node* next = ResultWindows::addNextButton(mission, mission->getContentSize().width / 2, 300,
                                                                  "quest_button_next_off.png", [this] {
                                                                      if (m_Sequence != SeqMission || m_SeqStep != 2)
                                                                          return;
                                                                      playSe(SoundSeDecide);
                                                                      setStep(5);
                                                                  }))
                next->setLocalZOrder(100);
        }},
        "title_result", SuccessAnimeSlide);
    if (popup != nullptr)
        addChild(popup, 0, TagMissionWindow);
    else
        setStep(5);
}

void SceneTutorialResult::showRewardWindow()
{
    // When showNext puts up nothing, no tap can follow to move the step, so the sequence is ended
    // here.
    if (!m_Rewards.showNext(this, m_Check, [this] { rewardGetCb(); }))
        setStep(5);
}

void SceneTutorialResult::rewardGetCb()
{
    playSe(SoundSeDecide);
    if (m_SeqStep != 3)
        return;
    m_Rewards.next(this, m_Check, m_PopupClosing, [this](bool more) { setStep(more ? 4 : 5); });
}

// ---- The helper ----

void SceneTutorialResult::seqFriendReqest()
{
    // At the first result the talks of steps 2 to 5 explain the thanks window and 8 and 9 the
    // request; the second result jumps from 1 to 6 and from 7 to 10. Steps 6 and 10 have no timer:
    // 6 waits for the tap on the thanks window, 10 for a yes.
    switch (m_SeqStep) {
    case 0: setStep(1); break;
    case 1:
        showThankYou();
        setStep(firstResult() ? 2 : 6);
        break;
    case 2:
        if (m_SeqFrame++ == 0) {
            setVisibleNavigatorgTalkWindow(true, true);
            talk("comment_tutorial_result_5_msg1_1", 3, false, kTalkZ);
        }
        break;
    case 3:
    case 4:
    case 5:
        if (m_SeqFrame++ == 0) {
            static const char* const keys[] = {"comment_tutorial_result_5_msg1_2", "comment_tutorial_result_5_msg2_1",
                                               "comment_tutorial_result_5_msg2_2"};
            // The step picks the line and the step after it: step 4 takes keys[1] and leads to 5,
            // and the last line leads to 6.
            talk(keys[m_SeqStep - 3], m_SeqStep + 1, false, kTalkZ);
        }
        break;
    case 6:
        if (m_SeqFrame++ == 0) {
            setVisibleNavigatorgTalkWindow(false, true);
            if (firstResult())
                talk("comment_tutorial_result_5_msg3", -1, false, kFriendTalkZ);
        }
        break;
    case 7:
        // The count is tested before it is raised, so the window comes in the first update and the
        // step ends in the 50th.
        if (m_SeqFrame == 0)
            showFriendReqest();
        if (++m_SeqFrame >= kFriendWaitFrames)
            setStep(firstResult() ? 8 : 10);
        break;
    case 8:
        if (m_SeqFrame++ == 0) {
            setVisibleNavigatorgTalkWindow(true, true);
            talk("comment_tutorial_result_6_msg1_1", 9, false, kFriendTalkZ);
        }
        break;
    case 9:
        if (m_SeqFrame++ == 0)
            talk("comment_tutorial_result_6_msg1_2", 10, false, kFriendTalkZ);
        break;
    case 10:
        if (m_SeqFrame++ == 0) {
            setVisibleNavigatorgTalkWindow(false, true);
            if (firstResult())
                talk("comment_tutorial_result_6_msg2", -1, false, kFriendTalkZ);
            askFriend();
        }
        break;
    case 11: setSequence(SeqTotal); break;
    default: break;
    }
}

// Depends on the score sequence having run: showPunitivePoint replaces the starting value of
// m_UserPoint with the quest's points. The helper is shown at least 1 point, whatever helperPoints
// returns.
void SceneTutorialResult::showThankYou()
{
    const int32_t points = std::max(1, ResultRules::helperPoints(m_UserPoint));
    engine::Node* window =
        ResultWindows::makeHelperWindow(this, TagThankYouWindow, m_Friend.hero.heroId,
                                        m_Friend.name + WindowLabels::localized("word_gift_user_exp_1") + "\n" +
                                            std::to_string(points) + WindowLabels::localized("word_gift_user_exp_2"));
    if (window == nullptr)
        return;
    SceneResultBase::addButton(window, "commn_button_yes", window->getContentSize().width / 2, 50, TagNextButton,
                               [this] {
                                   playSe(SoundSeDecide);
                                   // Taps during the talks of steps 2 to 5 only make the sound.
                                   // m_PopupClosing stays set until the window has closed, so a
                                   // second tap cannot start another close.
                                   if (m_SeqStep != 6 || m_PopupClosing)
                                       return;
                                   m_PopupClosing = true;
                                   ResultWindows::closeHelperWindow(this, [this] {
                                       m_PopupClosing = false;
                                       setStep(7);
                                   });
                               });
    CmUtil::runOpenPopupWindowAction(window, nullptr, nullptr);
}

void SceneTutorialResult::showFriendReqest()
{
    engine::Node* window = ResultWindows::makeHelperWindow(
        this, TagFriendReqWindow, m_Friend.hero.heroId, m_Friend.name + WindowLabels::localized("word_friend_request"));
    if (window != nullptr)
        CmUtil::runOpenPopupWindowAction(window, nullptr, nullptr);
}

// Takes away a question still on screen before adding the new one. The no answer calls this again
// while the step stays at 10, so the question can repeat any number of times.
void SceneTutorialResult::askFriend()
{
    removeChildByTag(TagYesNo, true);
    LayerYesNo* question = LayerYesNo::create(
        [this] {
            if (m_SeqStep != 10)
                return;
            playSe(SoundSeStart);
            if (m_PopupClosing)
                return;
            m_PopupClosing = true;
            ResultWindows::closeHelperWindow(this, [this] {
                m_PopupClosing = false;
                setStep(11);
            });
        },
        [this] {
            if (m_SeqStep != 10)
                return;
            playSe(SoundSeCancel);
            // Only yes leads on: the question comes again.
            talk("comment_tutorial_result_6_msg3", -1, false, kTalkZ);
            askFriend();
        },
        TagYesNo);
    if (question != nullptr)
        addChild(question, kYesNoZ, TagYesNo);
}

// ---- Totals ----

void SceneTutorialResult::seqTotal()
{
    // The second result passes from step 1 to 5 at once, while the first waits 50 updates and then
    // hears three talks. Step 5 stays until homeCb moves it, to 7 directly or through 6.
    switch (m_SeqStep) {
    case 0: setStep(1); break;
    case 1:
        if (m_SeqFrame == 0) {
            if (firstResult())
                setVisibleNavigatorgTalkWindow(true, true);
            showTotalWindow();
        }
        ++m_SeqFrame;
        if (!firstResult())
            setStep(5);
        else if (m_SeqFrame >= kTotalWaitFrames)
            setStep(2);
        break;
    case 2:
    case 3:
    case 4:
        if (m_SeqFrame++ == 0) {
            static const char* const keys[] = {"comment_tutorial_result_7_msg1", "comment_tutorial_result_7_msg2",
                                               "comment_tutorial_result_7_msg3"};
            talk(keys[m_SeqStep - 2], m_SeqStep + 1, false, kTalkZ);
        }
        break;
    case 5:
        if (m_SeqFrame++ == 0) {
            setVisibleNavigatorgTalkWindow(false, true);
            if (firstResult())
                talk("comment_tutorial_result_7_msg4", -1, false, kTalkZ);
        }
        break;
    case 6:
        // The second result refills the stamina, paid with gold, before the save.
        if (runNetStep(m_Net, 3.0f, [] { return NetCom::getInstance()->setItemStamina(kStaminaRefillGold, 0); }) ==
            NetOutcome::Ok)
            setStep(7);
        break;
    case 7:
        // The save is started in the first frame only, and the later frames ask whether the scene
        // may change. If the home scene cannot be made, the step stays at 7 and the next frame
        // tries again without saving anew.
        if (m_SeqFrame == 0) {
            doSave();
            ++m_SeqFrame;
        } else if (getIsPossibleSceneNext()) {
            engine::Scene* home = SceneFactory::create(EScreen::TutorialHome, CmMenuMenu, false);
            if (home == nullptr) {
                KPLOG("the tutorial home could not be made");
                break;
            }
            // No case matches -1, so an update that still runs before the change cannot create a
            // second home.
            setStep(-1);
            replaceWithScene(home);
        }
        break;
    default: break;
    }
}

// Adds the buttons to the score window left on screen by the score sequence. The hidden next
// button supplies the width that places the other two: with a window 600 wide and a button 200
// wide, home sits at 515 and ranking at 85.
void SceneTutorialResult::showTotalWindow()
{
    engine::Node* window = getChildByTag(TagScoreWindow);
    if (window == nullptr)
        return;
    const float w = window->getContentSize().width;
    engine::Button* next = SceneResultBase::addButton(window, "quest_button_nextquest", w / 2, 50, -1, nullptr);
    const float buttonWidth = next != nullptr ? next->getContentSize().width : 0;
    if (next != nullptr)
        next->setVisible(false);
    SceneResultBase::addButton(window, "quest_button_gohome", w / 2 + buttonWidth + 15, 50, kHomeButtonTag,
                               [this] { homeCb(); });
    if (engine::Button* ranking = SceneResultBase::addButton(window, "quest_button_ranking", w / 2 - buttonWidth - 15,
                                                             50, TagRankingButton, nullptr))
        ranking->setVisible(false);
}

// Takes a single tap, and only in step 5. m_Marked is not cleared again, so the marks and the
// rewards below are written once per screen.
void SceneTutorialResult::homeCb()
{
    if (m_Sequence != SeqTotal || m_SeqStep != 5 || m_Marked)
        return;
    playSe(SoundSeDecide);
    m_Marked = true;
    Playdata* pd = Playdata::getInstance();
    if (m_Stage == 0) {
        // Nothing of this result is the tutorial's next step: home, with nothing marked.
        setStep(7);
        return;
    }
    // Stage 1 passes 2 here and completes 3, then goes straight to the save in step 7. Stage 2
    // passes 3 and completes 5, then goes through the refill in step 6. These writes come before
    // the step change so that the save follows them.
    pd->setClearQuest(1, m_Stage + 1);
    pd->compTutorial(m_Stage == 1 ? 3 : 5);
    for (const velorinengine::SMissionReward& reward : m_Check.rewards)
        if (reward.type == "material")
            pd->addValQuestItemMaterial(reward.no, reward.value);
    setStep(m_Stage == 1 ? 7 : 6);
}

} // namespace velorin
