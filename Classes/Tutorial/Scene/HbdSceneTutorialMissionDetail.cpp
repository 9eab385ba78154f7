// Tutorial quest selection: the story, the detail, the start question that cannot be declined
// and, on the second visit, the lesson of the stamina refill for gold.

#include "Tutorial/Scene/HbdSceneTutorialMission.h"

#include "Layer/HbdLayerStory.h"
#include "Layer/HbdLayerYesNo.h"
#include "Scene/MissionWindows.h"
#include "Scene/StaminaGaugeFill.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/MenuRules.h"
#include "VelorinEngine/VleIF.h"

#include <algorithm>

namespace velorin {

namespace {

// Leads the player from the chosen quest's story through its detail window to the start question,
// and on the second visit through a stamina lesson before that question is put again. The list
// must have set m_QuestNo before this sequence begins. seqQuestDetail() runs once a frame and
// passes the lesson's steps to seqLesson(), while the window callbacks move m_SeqStep on and clear
// m_SeqFrame so that the next step starts afresh. Answering No repeats a question without moving
// the step, so Yes is what carries the player on to the helpers.
constexpr int kAskAtFrame = 30;
constexpr int kLessonPrice = 1000;
constexpr int kMoneyGold = 1;
constexpr int kQuestionZ = 6000;
// Far above the question's 6000, so the message box covers it; the talk that goes with the box
// sits one higher still.
constexpr int kMessageZ = 99999999;

// The chain talks of the lesson by step, each leading to the next step.
struct SLessonTalk {
    int step;
    const char* key;
};
// The steps must run without a gap from LessonFirstTalk to LessonLastTalk: each talk leads to its
// own step plus one, and the talk of step 10 thereby opens step 11, LessonBuy.
constexpr SLessonTalk kLessonTalks[] = {
    {4, "comment_tutorial_mission_2_msg4_2_1"}, {5, "comment_tutorial_mission_2_msg4_2_2"},
    {6, "comment_tutorial_mission_2_msg5"},     {7, "comment_tutorial_mission_2_msg6_1"},
    {8, "comment_tutorial_mission_2_msg6_2"},   {9, "comment_tutorial_mission_2_msg7_1"},
    {10, "comment_tutorial_mission_2_msg7_2"},
};

} // namespace

void SceneTutorialMission::seqQuestDetail()
{
    switch (m_SeqStep) {
    case DetailOpen:
        // The step moves on before the story opens: a quest with no pages is done at once.
        m_SeqStep = DetailWaitStory;
        openStory();
        break;
    case DetailAsk:
        if (m_SeqFrame == 0) {
            if (auto* story = dynamic_cast<LayerStory*>(getChildByTag(LayerStory::kTag)))
                story->removeLayer(true);
        }
        // The question comes once, at frame 30; the step then waits for the answer.
        if (m_SeqFrame > kAskAtFrame)
            return;
        // The old value is compared, so the update that finds 30 asks the question and leaves 31,
        // which the check above turns away from then on.
        if (m_SeqFrame++ == kAskAtFrame) {
            plainTalk("comment_story_cm_msg2");
            showYesNo();
        }
        break;
    // DetailWaitStory also lands here and does nothing; the story's callback ends that wait.
    default:
        if (m_SeqStep >= LessonLackMessage && m_SeqStep <= LessonAskAgain)
            seqLesson();
        break;
    }
}

void SceneTutorialMission::openStory()
{
    MissionWindows::openStory(
        this, m_QuestNo,
        [this] {
            // The window is opened under kDetailWindow, the tag by which selectYesButtonCb() finds
            // and closes it. It stays open through the lesson.
            MissionWindows::openQuestDetail(this, kDetailWindow, m_QuestNo, MissionWindows::EBossPlace::UpperQuarter);
            m_SeqFrame = 0;
            m_SeqStep = DetailAsk;
        });
}

// Both answers call this, so it has to accept a story that DetailAsk has already removed.
void SceneTutorialMission::removeStory()
{
    if (auto* story = dynamic_cast<LayerStory*>(getChildByTag(LayerStory::kTag)))
        story->removeLayer(false);
}

// Serves the first question and the one after the lesson with the same callbacks, which tell the
// two apart by m_SeqStep.
void SceneTutorialMission::showYesNo()
{
    if (LayerYesNo* question =
            LayerYesNo::create([this] { selectYesButtonCb(); }, [this] { selectNoButtonCb(); }, kYesNo))
        addChild(question, kQuestionZ);
}

void SceneTutorialMission::selectYesButtonCb()
{
    if (!takeActionLock())
        return;
    removeStory();
    if (m_Sequence != SeqQuestDetail)
        return;
    // The first Yes of the second visit starts the lesson instead of the quest. The Yes given at
    // LessonAskAgain fails this test and goes on to the helpers.
    if (m_Stage == 2 && m_SeqStep == DetailAsk) {
        m_SeqStep = LessonLackMessage;
        m_SeqFrame = 0;
        return;
    }
    if (engine::Node* detail = getChildByTag(kDetailWindow)) {
        // A closing window takes no more touches.
        CmUtil::touchEnableThisOnlyRelease(detail);
        // Dropping the tag hides the window from lookups by kDetailWindow while its closing
        // animation still runs; the node is removed at the end of it.
        detail->setTag(-1);
        CmUtil::runClosePopupWindowAction(detail, [detail] { detail->removeFromParent(); });
    }
    m_ListLayer->setVisible(false);
    setSequence(SeqFriendList);
}

void SceneTutorialMission::selectNoButtonCb()
{
    if (!takeActionLock())
        return;
    removeStory();
    if (m_Sequence != SeqQuestDetail)
        return;
    if (engine::Node* talk = m_OverlayLayer->getChildByTag(NodeTagTalkDialog))
        talk->removeFromParent();
    // On the second visit the reply depends on when No was said: msg3 before the lesson, msg11
    // after it.
    const char* key = "comment_tutorial_mission_angry_msg1";
    if (m_Stage == 2)
        key = m_SeqStep == LessonAskAgain ? "comment_tutorial_mission_2_msg11" : "comment_tutorial_mission_2_msg3";
    else if (m_Stage == 3)
        key = "comment_tutorial_mission_3_msg1";
    plainTalk(key);
    // The step is unchanged, so the new question stands at the same point of the script as the one
    // declined.
    showYesNo();
}

// ---- The stamina lesson (second visit) ----

void SceneTutorialMission::seqLesson()
{
    // Filling the gauge needs every frame, so it is handled ahead of the check that lets the other
    // steps run once.
    if (m_SeqStep == LessonGauge) {
        engRecovery();
        return;
    }
    if (m_SeqFrame != 0)
        return;
    m_SeqFrame = 1;
    for (const SLessonTalk& talk : kLessonTalks) {
        if (talk.step == m_SeqStep) {
            if (m_SeqStep == LessonFirstTalk)
                setVisibleNavigatorgTalkWindow(true, true);
            chainTalk(talk.key, m_SeqStep + 1, kQuestionZ);
            return;
        }
    }
    switch (m_SeqStep) {
    case LessonLackMessage:
        // Lets the message's callback count once: energyErrCb() clears it and ignores later calls.
        m_StaminaGuard = true;
        showYesMessage("comment_mission_lack_stamina", kMessage, kMessageZ, [this] { energyErrCb(); });
        plainTalk("comment_tutorial_mission_2_msg4_1", kMessageZ + 1);
        break;
    case LessonBuy: openGoldPurchase(); break;
    case LessonFull: chainTalk("comment_tutorial_mission_2_msg10_1", LessonAskAgain, kQuestionZ); break;
    case LessonAskAgain:
        plainTalk("comment_tutorial_mission_2_msg10_2", kQuestionZ);
        showYesNo();
        break;
    default: break;
    }
}

void SceneTutorialMission::energyErrCb()
{
    if (m_Stage != 2 || m_SeqStep != LessonLackMessage || !m_StaminaGuard)
        return;
    m_StaminaGuard = false;
    m_SeqStep = LessonFirstTalk;
    m_SeqFrame = 0;
}

void SceneTutorialMission::openGoldPurchase()
{
    setVisibleNavigatorgTalkWindow(false, false);
    Playdata* pd = Playdata::getInstance();
    m_BuyInfo = SBuyInfo();
    m_BuyInfo.kind = 1;
    m_BuyInfo.moneyKind = kMoneyGold;
    // The purse is unsigned but the window takes a signed figure: 3,000,000,000 gold would turn
    // negative, so it is shown as 2,147,483,647.
    m_BuyInfo.haveNum = static_cast<int32_t>(std::min<unsigned>(pd->getValGold(), INT32_MAX));
    m_BuyInfo.price = kLessonPrice;
    if (engine::Node* window = CmUtil::makeBuyDetailWindow(this, kBuyWindow, m_BuyInfo, 0))
        window->setLocalZOrder(2000);
    if (LayerYesNo* question = LayerYesNo::create([this] { bayYesButtonCb(); }, [this] { bayNoButtonCb(); }, kYesNo))
        addChild(question, kQuestionZ);
    plainTalk("comment_tutorial_mission_2_msg8", kQuestionZ);
}

void SceneTutorialMission::bayYesButtonCb()
{
    // The step moves to LessonGauge below, so a second Yes stops here and the price is taken once.
    if (m_SeqStep != LessonBuy)
        return;
    playSe(SoundSeStart);
    // Taken locally, in signed figures and never below zero: a purse under the price must not
    // wrap into a fortune.
    Playdata* pd = Playdata::getInstance();
    // A purse of 1500 leaves 500. A purse of 400 gives -600 here and is stored as 0, where
    // unsigned arithmetic would have given 4,294,966,696.
    const long long left = static_cast<long long>(pd->getValGold()) - kLessonPrice;
    pd->setValGold(static_cast<unsigned>(std::max(0LL, left)));
    // The fill starts from the stamina held now, counted as 0 if it is negative.
    m_GaugeShown = std::max(pd->getValStamina(), 0);
    if (engine::Node* window = getChildByTag(kBuyWindow)) {
        CmUtil::touchEnableThisOnlyRelease(window);
        window->setTag(-1);
        CmUtil::runClosePopupWindowAction(window, [window] { window->removeFromParent(); });
    }
    m_SeqStep = LessonGauge;
    m_SeqFrame = 0;
}

void SceneTutorialMission::bayNoButtonCb()
{
    if (m_SeqStep != LessonBuy)
        return;
    playSe(SoundSeCancel);
    plainTalk("comment_tutorial_mission_2_msg9");
    // The step stays LessonBuy with m_SeqFrame at 1, so the purchase window is not opened a second
    // time; just the question returns.
    if (LayerYesNo* question = LayerYesNo::create([this] { bayYesButtonCb(); }, [this] { bayNoButtonCb(); }, kYesNo))
        addChild(question, kQuestionZ);
}

void SceneTutorialMission::engRecovery()
{
    // Comes back each frame until the fill reports that it is done. Only then is the stamina set
    // to its maximum here and the closing talk started.
    if (!StaminaGaugeFill::fillShown(*this, m_GaugeShown, StaminaGaugeFill::Pace::OnePoint))
        return;
    Playdata* pd = Playdata::getInstance();
    pd->setValStamina(pd->getValStaminaMax());
    m_SeqStep = LessonFull;
    m_SeqFrame = 0;
}

} // namespace velorin
