// Quest selection: the quest detail, the start question and the stamina refill.

#include "Scene/HbdSceneMission.h"

#include "Layer/HbdLayerBuyItem.h"
#include "Layer/HbdLayerStory.h"
#include "Layer/HbdLayerYesNo.h"
#include "Scene/MissionWindows.h"
#include "Scene/SceneFactory.h"
#include "System/Character/Enemy/HbdEnemyB.h"
#include "System/Dialog/HbdDialog.h"
#include "System/HbdPlaydata.h"
#include "System/HbdQuestManager.h"
#include "System/HbdResultRules.h"
#include "System/HbdSound.h"
#include "System/MenuRules.h"
#include "System/Network/HbdNetCom.h"
#include "System/Network/HbdNetComData.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleEnums.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleWorldInfo.h"

#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

constexpr int kAllTabsButHome = 47;
constexpr int kAllTabsButMission = 48;
constexpr int kAskAfterFrames = 30;

} // namespace

void SceneMission::seqQuestDetail()
{
    // The refill advances beside the steps, not as one of them, so it keeps running while
    // m_SeqStep is -1 or DetailGauge.
    if (m_Refill.isRunning())
        m_Refill.update();
    // A step of -1 matches no case and parks the sequence until a callback from a message, the
    // refill or the exchange sets the next step.
    switch (m_SeqStep) {
    case DetailOpen:
        // The step moves on before the story opens: a quest with no pages is done at once.
        m_SeqStep = DetailWaitStory;
        openStory();
        break;
    case DetailAsk:
        // Runs on the first frame of the step only. When the question returns after a refill offer
        // the story may be gone already, and the cast then gives null.
        if (m_SeqFrame == 0) {
            if (auto* story = dynamic_cast<LayerStory*>(getChildByTag(LayerStory::kTag)))
                story->removeLayer(true);
        }
        // The counter is compared before it is raised, so the question appears on the 32nd pass,
        // when m_SeqFrame has reached 31.
        if (m_SeqFrame++ > kAskAfterFrames) {
            addTalkDailog("comment_story_cm_msg2");
            showYesNoWindow();
            m_SeqStep = DetailAnswer;
        }
        break;
    case DetailExchangeCheck:
        // Parked before the call because the exchange picks the next step through its hooks;
        // setting -1 afterwards could overwrite that choice.
        m_SeqStep = -1;
        m_Exchange.check();
        break;
    case DetailExchange:
        if (runNetStep(m_Net, 3.0f, m_Exchange.request()) != NetOutcome::Ok)
            return;
        // Gold and gems change once the server made the exchange.
        m_Exchange.apply();
        // makeLifeRecoveryGold sets the step to -1 straight away, so the flow goes on with the
        // gold offer and not with a wait for an answer.
        m_SeqStep = DetailAnswer;
        m_SeqFrame = 0;
        makeLifeRecoveryGold();
        break;
    case DetailChargeLog: {
        const NetOutcome outcome = runChargeLogStep(m_ChargeLogs, 3.0f);
        // Any other outcome leaves the step in place, and the log is tried again on the next
        // frame.
        if (outcome == NetOutcome::Ok) {
            m_SeqStep = -1;
            m_SeqFrame = 0;
        }
        break;
    }
    default: break;
    }
}

void SceneMission::openStory()
{
    MissionWindows::openStory(
        this, m_QuestNo,
        [this] {
            showQuestDetail();
            m_SeqFrame = 0;
            m_SeqStep = DetailAsk;
        });
}

void SceneMission::removeStory()
{
    if (auto* story = dynamic_cast<LayerStory*>(getChildByTag(LayerStory::kTag)))
        story->removeLayer(false);
}

void SceneMission::showQuestDetail()
{
    MissionWindows::openQuestDetail(this, kDetailWindow, m_QuestNo, MissionWindows::EBossPlace::AboveCentre);
}

// The question takes the touches for itself. closeDetailAndQuestion has to release them again, or
// the controls behind would stay blocked.
void SceneMission::showYesNoWindow()
{
    engine::Node* window = CmUtil::makeYesOrNoWindow(
        this, kYesNo, [this](engine::Ref*) { selectYesButtonCb(); }, [this](engine::Ref*) { selectNoButtonCb(); }, 0);
    if (window != nullptr)
        CmUtil::touchEnableThisOnly(window);
}

void SceneMission::closeDetailAndQuestion()
{
    // A closing window takes no more touches.
    for (int tag : {kDetailWindow, kYesNo}) {
        if (engine::Node* node = getChildByTag(tag)) {
            CmUtil::touchEnableThisOnlyRelease(node);
            // Clearing the tag hides the closing window from lookups, so a second call does not
            // close it twice and a new window can use the tag while the animation still runs.
            node->setTag(-1);
            CmUtil::runClosePopupWindowAction(node, [node] { node->removeFromParent(); });
        }
    }
}

// The checks run from the final to the curable: an unplayable quest, then a stamina maximum below
// the cost, then too little stamina right now. With a cost of 20, a maximum of 15 only gets a
// message, while 12 out of 30 leads to the refill; exactly 20 is enough. Stamina is compared here
// but not taken.
void SceneMission::selectYesButtonCb()
{
    // The step is tested first, so a tap at the wrong time does not use up the action lock.
    if (m_SeqStep != DetailAnswer || !takeActionLock())
        return;
    removeStory();
    // A quest the content cannot play is refused here, before a helper list is fetched, a request
    // sent or stamina taken.
    const std::string unplayable = QuestManager::checkQuestPlayable(m_QuestNo);
    if (!unplayable.empty()) {
        KPLOG("the quest cannot be played: %s", unplayable.c_str());
        playSe(SoundSeRefuse);
        closeDetailAndQuestion();
        setSequence(SeqList);
        return;
    }
    Playdata* pd = Playdata::getInstance();
    const velorinengine::SQuestInfo* quest = velorinengine::VleIF::getInstance()->getQuestInfo(m_QuestNo);
    const int cost = quest != nullptr ? quest->stamina : 0;
    // A refill could not help here, so none is offered. The step stays at DetailAnswer and the
    // question can still be answered with No.
    if (pd->getValStaminaMax() < cost) {
        playSe(SoundSeRefuse);
        showMessage("comment_story_cm_msg7", {});
        return;
    }
    if (pd->getValStamina() < cost) {
        if (engine::Node* question = getChildByTag(kYesNo))
            CmUtil::runClosePopupWindowAction(question, [this] { removeChildByTag(kYesNo); });
        playSe(SoundSeRefuse);
        // Makes both answers ignore taps while the message and the refill offer are up.
        m_SeqStep = -1;
        showMessage("comment_story_cm_msg3", [this] { makeLifeRecoveryGold(); });
        return;
    }
    playSe(SoundSeDecide);
    m_SeqStep = -1;
    closeDetailAndQuestion();
    // The list stays hidden behind the helper list; backButtonCb shows it again on the way back.
    m_ListLayer->setVisible(false);
    setSequence(SeqFriendList);
}

// Takes the same two guards as Yes, so only one of the two answers can take effect.
void SceneMission::selectNoButtonCb()
{
    if (m_SeqStep != DetailAnswer || !takeActionLock())
        return;
    playSe(SoundSeCancel);
    removeStory();
    closeDetailAndQuestion();
    setSequence(SeqList);
}

void SceneMission::showMessage(const std::string& key, const std::function<void()>& then)
{
    showYesMessage(key, kMessage, 99999999, then);
}

// ---- Refill offers ----

void SceneMission::makeLifeRecoveryGold()
{
    m_SeqStep = -1;
    // The first callback returns to the detail and asks the question again, the second leads home,
    // and the third runs once the refill is paid.
    m_Refill.start(
        this,
        [this] {
            // Gives back the tabs that the paid callback below switches off for the time of the
            // gauge.
            setTabButtonIs(true, kAllTabsButHome);
            showQuestDetail();
            m_SeqStep = DetailAsk;
            m_SeqFrame = 0;
        },
        [this] { backToHome(); },
        [this] {
            // Paid and full: only the gauge still rises, and only home may be left meanwhile.
            closeDetailAndQuestion();
            setTabButtonIs(false, kAllTabsButHome);
            // DetailGauge has no case in seqQuestDetail: during it only m_Refill.update moves
            // things on, and the answers stay dead.
            m_SeqStep = DetailGauge;
            m_SeqFrame = 0;
        });
}

void SceneMission::makeLifeRecoveryJem()
{
    m_SeqStep = -1;
    // No callbacks are passed here, as they are handed over by the start call in
    // makeLifeRecoveryGold.
    m_Refill.reopen(StaminaRefill::PayGems);
}

void SceneMission::backToHome()
{
    showMessage(
        "comment_story_cm_msg6", [this] { returnHomeCb(); });
}

void SceneMission::returnHomeCb()
{
    playSe(SoundSeDecide);
    replaceWithScene(SceneFactory::create(EScreen::Home, CmMenuMenu, false));
}

// ---- Short of gold or gems: the exchange and the gem shop ----

void SceneMission::closeDialogCb(int moneyKind)
{
    // Too little gold leads to the exchange of gems for gold. Any other kind counts as gems and
    // opens the gem shop, which returns to the gem offer when it closes.
    if (moneyKind == StaminaRefill::PayGold)
        m_Exchange.offer();
    else
        openQuestGemShop([this] { makeLifeRecoveryJem(); });
}

void SceneMission::openQuestGemShop(const std::function<void()>& closed)
{
    openGemShop(
        ScreenKindQuestSelect, GetChargeQuestSelect, kAllTabsButMission, closed,
        [this](const SPaymentInfo& info) {
            m_Payment = info;
            // Only queues the charge log: seqQuestDetail sends it from its next update on, so the
            // shop has to be opened while that sequence is running.
            m_SeqStep = DetailChargeLog;
            m_SeqFrame = 0;
        });
}

// Called while m_Exchange is being constructed as a member, so it may only capture this and must
// not read or change the screen's state. The step hooks do no work themselves: they set m_SeqStep,
// and seqQuestDetail acts on it in a later update.
GemToGoldExchange::Hooks SceneMission::exchangeHooks()
{
    return {
        .toCheckStep =
            [this] {
                m_SeqStep = DetailExchangeCheck;
                m_SeqFrame = 0;
            },
        .toExchangeStep =
            [this] {
                m_SeqStep = DetailExchange;
                m_SeqFrame = 0;
            },
        .offerGold = [this] { makeLifeRecoveryGold(); },
        .offerGems = [this] { makeLifeRecoveryJem(); },
        .openGemShop = [this](const std::function<void()>& closed) { openQuestGemShop(closed); },
    };
}

} // namespace velorin
