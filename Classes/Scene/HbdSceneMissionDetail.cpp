// Quest selection: the quest detail, the start question and the stamina refill.

#include "Scene/HbdSceneMission.h"

#include "Layer/HbdLayerBuyItem.h"
#include "Layer/HbdLayerStory.h"
#include "Layer/HbdLayerYesNo.h"
#include "Scene/MissionWindows.h"
#include "Scene/SceneFactory.h"
#include "Scene/StaminaGaugeFill.h"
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
constexpr int kMoneyGold = 1;
constexpr int kMoneyGem = 2;

} // namespace

void SceneMission::seqQuestDetail()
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
        if (m_SeqFrame++ > kAskAfterFrames) {
            addTalkDailog("comment_story_cm_msg2");
            showYesNoWindow();
            m_SeqStep = DetailAnswer;
        }
        break;
    case DetailGauge: engRecovery(); break;
    case DetailExchangeCheck:
        m_SeqStep = -1;
        m_Exchange.check();
        break;
    case DetailExchange:
        if (runNetStep(m_Net, 3.0f, m_Exchange.request()) != NetOutcome::Ok)
            return;
        // Gold and gems change once the server made the exchange.
        m_Exchange.apply();
        m_SeqStep = DetailAnswer;
        m_SeqFrame = 0;
        makeLifeRecoveryGold();
        break;
    case DetailChargeLog: {
        const NetOutcome outcome = runChargeLogStep(m_ChargeLogs, 3.0f);
        if (outcome == NetOutcome::Ok) {
            m_SeqStep = -1;
            m_SeqFrame = 0;
        }
        break;
    }
    case DetailRefill: {
        const bool gold = m_BuyInfo.moneyKind == kMoneyGold;
        const int price = m_RefillPrice;
        if (runNetStep(m_Net, 3.0f, [gold, price] {
                return NetCom::getInstance()->setItemStamina(gold ? price : 0, gold ? 0 : price);
            }) != NetOutcome::Ok)
            return;
        // Charged and filled together, once the server took the refill.
        Playdata* pd = Playdata::getInstance();
        m_GaugeShown = pd->getValStamina();
        if (gold)
            pd->setValGold(pd->getValGold() - static_cast<unsigned>(price));
        else
            pd->setValCharge(pd->getValCharge() - static_cast<unsigned>(price));
        pd->setValStamina(pd->getValStaminaMax());
        setTabButtonIs(false, kAllTabsButHome);
        m_SeqStep = DetailGauge;
        m_SeqFrame = 0;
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
            node->setTag(-1);
            CmUtil::runClosePopupWindowAction(node, [node] { node->removeFromParent(); });
        }
    }
}

void SceneMission::selectYesButtonCb()
{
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
    if (pd->getValStaminaMax() < cost) {
        playSe(SoundSeRefuse);
        showMessage("comment_story_cm_msg7", {});
        return;
    }
    if (pd->getValStamina() < cost) {
        if (engine::Node* question = getChildByTag(kYesNo))
            CmUtil::runClosePopupWindowAction(question, [this] { removeChildByTag(kYesNo); });
        playSe(SoundSeRefuse);
        m_SeqStep = -1;
        showMessage("comment_story_cm_msg3", [this] { makeLifeRecoveryGold(); });
        return;
    }
    playSe(SoundSeDecide);
    m_SeqStep = -1;
    closeDetailAndQuestion();
    m_ListLayer->setVisible(false);
    setSequence(SeqFriendList);
}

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
    openBuyOffer(kMoneyGold);
}

void SceneMission::makeLifeRecoveryJem()
{
    openBuyOffer(kMoneyGem);
}

void SceneMission::openBuyOffer(int moneyKind)
{
    Playdata* pd = Playdata::getInstance();
    m_BuyInfo = SBuyInfo();
    m_BuyInfo.kind = 1;
    m_BuyInfo.moneyKind = moneyKind;
    m_BuyInfo.haveNum = static_cast<int32_t>(moneyKind == kMoneyGold ? pd->getValGold() : pd->getValCharge());
    m_BuyInfo.price = ResultRules::staminaRefillPrice(moneyKind);
    m_SeqStep = -1;
    if (engine::Node* window = CmUtil::makeBuyDetailWindow(this, kBuyWindow, m_BuyInfo, 0))
        window->setLocalZOrder(2000);
    addTalkDailog(moneyKind == kMoneyGold ? "comment_mission_navi_buylife_mile" : "comment_mission_navi_buylife_jem");
    LayerYesNo* question = LayerYesNo::create([this] { buyYesButtonCb(); }, [this] { buyNoButtonCb(); }, kBuyYesNo);
    if (question != nullptr)
        addChild(question, 6000);
}

void SceneMission::buyYesButtonCb()
{
    const bool gold = m_BuyInfo.moneyKind == kMoneyGold;
    Playdata* pd = Playdata::getInstance();
    const unsigned held = gold ? pd->getValGold() : pd->getValCharge();
    const unsigned price = static_cast<unsigned>(m_BuyInfo.price);
    auto closeBuyWindow = [this](const std::function<void()>& then) {
        engine::Node* window = getChildByTag(kBuyWindow);
        if (window == nullptr) {
            if (then)
                then();
            return;
        }
        CmUtil::runClosePopupWindowAction(window, [this, then] {
            removeChildByTag(kBuyWindow);
            if (then)
                then();
        });
    };
    if (held < price) {
        closeBuyWindow({});
        const int moneyKind = m_BuyInfo.moneyKind;
        showMessage(gold ? "comment_story_cm_msg4" : "comment_story_cm_msg5",
                    [this, moneyKind] { closeDialogCb(moneyKind); });
        return;
    }
    m_RefillPrice = m_BuyInfo.price;
    closeBuyWindow({});
    closeDetailAndQuestion();
    m_SeqStep = DetailRefill;
}

void SceneMission::buyNoButtonCb()
{
    const bool gold = m_BuyInfo.moneyKind == kMoneyGold;
    engine::Node* window = getChildByTag(kBuyWindow);
    auto next = [this, gold] {
        removeChildByTag(kBuyWindow);
        if (gold)
            makeLifeRecoveryJem();
    };
    if (window != nullptr)
        CmUtil::runClosePopupWindowAction(window, next);
    else
        next();
    if (!gold)
        backToHome();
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
    if (moneyKind == kMoneyGold)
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
            m_SeqStep = DetailChargeLog;
            m_SeqFrame = 0;
        });
}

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

void SceneMission::engRecovery()
{
    if (!StaminaGaugeFill::fillShown(*this, m_GaugeShown, StaminaGaugeFill::Pace::Twentieth))
        return;
    setTabButtonIs(true, kAllTabsButHome);
    showQuestDetail();
    m_SeqStep = DetailAsk;
    m_SeqFrame = 0;
}

} // namespace velorin
