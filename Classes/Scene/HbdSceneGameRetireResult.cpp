/*
 * Runs the result of a given-up quest as a step machine: update() calls seqRetire() each frame,
 * and m_SeqStep picks the one piece of work for that frame. The steps go talk, report, tutorial
 * when the quest was one, then the window, and rest at StepIdle. From there a retry, an exchange
 * or a purchase sets the step it needs and the frame loop sends the request. A retry short of
 * stamina goes through m_Refill, which reports missing money to shortOfMoney(), and a finished
 * exchange reopens it. The quest record in Playdata is read throughout and must exist before the
 * screen is created.
 */
#include "Scene/HbdSceneGameRetireResult.h"

#include "Layer/HbdLayerBuyItem.h"
#include "Layer/HbdLayerCharge.h"
#include "Layer/HbdLayerSns.h"
#include "Layer/HbdLayerYesNo.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdResultRules.h"
#include "System/HbdSound.h"
#include "System/MasterLookup.h"
#include "System/Network/HbdNetCom.h"
#include "System/Network/HbdNetComData.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"

#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <sstream>

namespace velorin {

namespace {

constexpr int kWindowTitleTag = 1000;
constexpr int kRefillGold = StaminaRefill::PayGold;

std::string text(const std::string& key)
{
    return Localization::getInstance()->getString(key, "");
}

// A missing record or an unknown quest costs 0.
int staminaCost()
{
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    const velorinengine::SQuestInfo* info = quest != nullptr ? MasterLookup::current().quest(quest->questId) : nullptr;
    return info != nullptr ? info->stamina : 0;
}

// The title of a large common window shows the quest result's picture.
void setResultTitle(engine::Node* window)
{
    // A null window or a title that is not a sprite ends as a null cast, so the picture is then
    // left as it is.
    if (auto* title =
            dynamic_cast<engine::Sprite*>(window != nullptr ? window->getChildByTag(kWindowTitleTag) : nullptr))
        title->setSpriteFrame("quest_titlebg_00.png");
}

} // namespace

engine::Scene* SceneGameRetireResult::createScene(ECmMenu menu, bool fade)
{
    SceneGameRetireResult* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

SceneGameRetireResult* SceneGameRetireResult::create()
{
    auto* screen = new SceneGameRetireResult();
    if (!screen->init()) {
        // The screen is not in the autorelease pool yet, so a failed one has to be deleted by
        // hand.
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

bool SceneGameRetireResult::init()
{
    if (!SceneBase::init())
        return false;
    const SPlaydataQuest* quest = Playdata::getInstance()->getDataQuest();
    if (quest == nullptr || quest->questId <= 0) {
        KPLOG("no quest to show a retire result for");
        return false;
    }
    m_Friend = quest->friendData;
    // This window stands alone while the report is sent; the one with the result is added in
    // StepShow under its own tag.
    setResultTitle(CmUtil::makeCmWindowL(this, TagEmptyWindow, nullptr, 0));
    m_Refill.setOnShort([this](int payKind) { shortOfMoney(payKind); });
    m_Sequence = SeqRetire;
    return true;
}

void SceneGameRetireResult::onRequestFailed()
{
    // Once the server has taken the report, a failure in a later request, such as the tutorial
    // steps or the exchange, must not keep it for another sending.
    if (!m_ReportAccepted)
        keepUnacceptedReport({});
}

void SceneGameRetireResult::update(float dt)
{
    SceneResultBase::update(dt);
    if (m_Sequence == SeqRetire)
        seqRetire();
}

void SceneGameRetireResult::seqRetire()
{
    Playdata* pd = Playdata::getInstance();
    SPlaydataQuest* quest = pd->getDataQuest();
    NetCom* net = NetCom::getInstance();
    if (quest == nullptr)
        return;
    // A request step is entered again every frame until its net step returns Ok, and only then
    // moves on. StepIdle and -1 have no case, so nothing runs in them.
    switch (m_SeqStep) {
    case StepTalk:
        m_SeqFrame = 0;
        addTalkDailog("comment_result_navi_quest_failure", nullptr, false, 1, nullptr, true, CharKindPeople, 0);
        m_SeqStep = StepReport;
        break;
    case StepReport:
        if (runNetStep(m_Net, kConnectingDelay, [&] { return net->resultQuest(*quest); }) == NetOutcome::Ok) {
            // Set as soon as the report is in, because onRequestFailed() decides by this flag
            // whether the record must be kept.
            m_ReportAccepted = true;
            m_SeqStep = quest->tutorial ? StepTutorial : StepShow;
        }
        break;
    case StepTutorial:
        if (runNetStep(m_Net, kConnectingDelay, [&] { return net->setTutorial(pd->getCompTutorialList()); }) ==
            NetOutcome::Ok)
            m_SeqStep = StepShow;
        break;
    case StepShow:
        // Comes after the report, so the server receives the record as the run left it. The step
        // moves to StepIdle in the same frame, which keeps this from running twice.
        ResultRules::restoreConsumables(*pd, *quest);
        showRetireResult();
        m_SeqStep = StepIdle;
        break;
    case StepRetry: runRetryStep(); break;
    case StepExchangeCheck:
        // The step is parked before check() because a hook may set the next step from inside it;
        // parking afterwards would wipe that step out.
        m_SeqStep = -1;
        m_Exchange.check();
        break;
    case StepExchange:
        if (runNetStep(m_Net, kConnectingDelay, m_Exchange.request()) == NetOutcome::Ok) {
            // The exchange is applied before the refill reopens, so the refill starts from its
            // result.
            m_Exchange.apply();
            m_SeqStep = StepIdle;
            m_Refill.reopen(kRefillGold);
        }
        break;
    case StepChargeLog:
        // The gem shop stays open; its close goes on with the purchase.
        if (runChargeLogStep(m_ChargeLog, kConnectingDelay) == NetOutcome::Ok)
            m_SeqStep = -1;
        break;
    default: break;
    }
}

void SceneGameRetireResult::showRetireResult()
{
    Playdata* pd = Playdata::getInstance();
    const SPlaydataQuest* quest = pd->getDataQuest();
    // The shown experience is the largest gain of a single hero, not the sum: gains of 120, 0 and
    // 300 give 300. A negative difference counts as 0, and a slot without an owned hero or a
    // recorded one is skipped.
    for (int slot = 0; slot < 3; ++slot) {
        const SPlaydataHero* owned = pd->getDataPartyHero(slot);
        if (owned == nullptr || static_cast<size_t>(slot) >= quest->heroes.size())
            continue;
        const int gain = quest->heroes[static_cast<size_t>(slot)].exp - owned->exp;
        m_ExpMax = std::max(m_ExpMax, static_cast<double>(std::max(gain, 0)));
    }
    engine::Node* window = CmUtil::makeCmWindowL(this, TagResultWindow, nullptr, 1);
    if (window == nullptr)
        return;
    setResultTitle(window);
    if (engine::Node* title = window->getChildByTag(kWindowTitleTag)) {
        engine::Label* label = addText(title, text("title_result"), 80, title->getContentSize().height / 2);
        label->setTextColor(engine::Color4B::BLACK);
    }
    const float w = window->getContentSize().width;
    const float h = window->getContentSize().height;
    std::ostringstream exp;
    exp << m_ExpMax;
    const std::pair<const char*, std::string> gains[] = {
        {"word_get_exp", exp.str()},
        {"word_get_coin", std::to_string(quest->coin)},
        {"word_get_material", std::to_string(ResultRules::materialTotal(*quest))},
    };
    // The rows sit at 120, 150 and 180 below the top, and only the experience value gets a tag to
    // be found by.
    for (size_t i = 0; i < 3; ++i) {
        const float y = h - 120 - 30 * static_cast<float>(i);
        addText(window, text(gains[i].first), 30, y);
        addText(window, " : " + gains[i].second, 200, y, 25, i == 0 ? TagExpValue : -1);
    }
    const char* lost[] = {"word_lost_exp", "word_lost_level", "word_lost_coin", "word_lost_material"};
    for (int i = 0; i < 4; ++i) {
        engine::Label* line =
            addText(window, text(lost[i]), 30, h - 230 - 30 * static_cast<float>(i), 25, TagLostLineBase + i);
        // The lines start hidden and appear with a sound after 1.0, 1.5, 2.0 and 2.5 seconds.
        line->setVisible(false);
        line->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f + 0.5f * static_cast<float>(i)),
                                                 engine::Show::create(),
                                                 engine::CallFunc::create([] { playSe(SoundSeDecide); })));
    }
    addButton(window, "quest_button_retry", w / 2, 50, kRetryButtonTag, [this] { retryCb(); });
    addExitButtons(window, false, StepIdle, StepRetry);
    engine::Button* sns = addButton(window, "quest_button_tw", w - 23, h - 13, TagSnsButton, [this] {
        if (m_SeqStep != StepIdle)
            return;
        const SPlaydataQuest* record = Playdata::getInstance()->getDataQuest();
        std::string message =
            CmUtil::getStrSnsMessage(pif::ESnsKind_Twitter, record != nullptr ? record->questId : 0, 0);
        std::vector<std::function<void()>> callbacks{[] {}};
        if (LayerSns* post = LayerSns::create(pif::ESnsKind_Twitter, message, callbacks))
            addChild(post, 10);
    });
    // The size is known only once the button exists. Moving the centre in by half of it puts the
    // right edge 23 and the top edge 13 inside the window.
    if (sns != nullptr)
        sns->setPosition(w - sns->getContentSize().width / 2 - 23, h - sns->getContentSize().height / 2 - 13);
    // The buttons appear at 3 seconds, half a second after the last lost line.
    for (int tag : {kRetryButtonTag, kHomeButtonTag, static_cast<int>(TagSnsButton)}) {
        if (engine::Node* button = window->getChildByTag(tag)) {
            button->setVisible(false);
            button->runAction(
                engine::Sequence::create(engine::DelayTime::create(kButtonsDelay), engine::Show::create()));
        }
    }
}

void SceneGameRetireResult::retryCb()
{
    engine::Node* overlay = getOverlayLayer();
    // Also reached from startRefill(), so the guard covers both ways in: no other step running, no
    // refill open and no question already showing under the same tag.
    if (m_SeqStep != StepIdle || m_Refill.isRunning() || overlay == nullptr ||
        overlay->getChildByTag(NodeTagYesNoWindow) != nullptr)
        return;
    playSe(SoundSeDecide);
    addTalkDailog("comment_result_navi_quest_retry", nullptr, false, 1, nullptr, true, CharKindPeople, 0);
    LayerYesNo* question = LayerYesNo::create([this] { selectYesButtonCb(); },
                                              [this] {
                                                  addTalkDailog("comment_result_navi_quest_failure", nullptr, false, 1,
                                                                nullptr, true, CharKindPeople, 0);
                                              },
                                              NodeTagYesNoWindow);
    if (question != nullptr)
        overlay->addChild(question, 0, NodeTagYesNoWindow);
}

void SceneGameRetireResult::selectYesButtonCb()
{
    // Stamina equal to the cost is enough: 10 held against a cost of 10 starts the retry.
    if (Playdata::getInstance()->getValStamina() >= staminaCost()) {
        playSe(SoundSeStart);
        m_SeqStep = StepRetry;
        return;
    }
    playSe(SoundSeRefuse);
    showMessage("comment_story_cm_msg3", [this] { startRefill(); });
}

void SceneGameRetireResult::startRefill()
{
    // Filled, the player is asked about the retry again.
    m_Refill.start(
        this,
        [this] {
            // retryCb() returns at once on any step but StepIdle, so the step must be set before
            // the call.
            m_SeqStep = StepIdle;
            retryCb();
        },
        [] {});
}

void SceneGameRetireResult::showMessage(const std::string& key, const std::function<void()>& closed)
{
    showYesMessage(key, TagMessage, 99999999, closed);
}

void SceneGameRetireResult::shortOfMoney(int payKind)
{
    // After the refill's short-of-money message: gold is bought with gems, gems in the shop.
    if (payKind == kRefillGold)
        m_Exchange.offer();
    else
        openGemShop([this] { m_Refill.reopen(StaminaRefill::PayGems); });
}

GemToGoldExchange::Hooks SceneGameRetireResult::exchangeHooks()
{
    // Called from the initialiser of m_Exchange, while the screen is still being constructed, so
    // it may only build the callbacks and must not read members itself.
    return {
        .toCheckStep = [this] { m_SeqStep = StepExchangeCheck; },
        .toExchangeStep = [this] { m_SeqStep = StepExchange; },
        .offerGold =
            [this] {
                m_SeqStep = StepIdle;
                m_Refill.reopen(kRefillGold);
            },
        .offerGems = [this] { m_Refill.reopen(StaminaRefill::PayGems); },
        .openGemShop = [this](const std::function<void()>& closed) { openGemShop(closed); },
    };
}

void SceneGameRetireResult::openGemShop(const std::function<void()>& closed)
{
    // The footer tabs stay as the result screen set them.
    SceneBase::openGemShop(
        ScreenKindRetireResult, GetChargeRetireResult, kTabsUntouched,
        [this, closed] {
            // Set before closed() runs, so that a step chosen by the callback is not overwritten.
            m_SeqStep = StepIdle;
            closed();
        },
        [this](const SPaymentInfo& info) {
            KPLOG("購入通知受信.");
            m_Payment = info;
            // The notice sends nothing itself; seqRetire() sends the charge log from the next
            // frame on.
            m_SeqStep = StepChargeLog;
        });
}

} // namespace velorin
