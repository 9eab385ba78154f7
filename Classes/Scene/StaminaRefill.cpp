/*
 * Runs a stamina purchase from the offer to the full gauge. The dialog callbacks choose the next
 * step: a yes that can be paid sets the request step, and update() sends it, takes the price once
 * the outcome is Ok and then runs the fill. A no to gold brings the gems offer; a no to gems ends
 * with the declined callback. m_Form settles where the windows go, whether a talk line is shown
 * and whether the stamina is full at once or rises with the gauge. The screen must outlive a
 * running refill, which keeps only a bare pointer to it.
 */
#include "Scene/StaminaRefill.h"

#include "Layer/HbdLayerYesNo.h"
#include "Scene/HbdSceneBase.h"
#include "Scene/StaminaGaugeFill.h"
#include "System/Dialog/HbdDialog.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdResultRules.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/KpLog.h"

#include <string>

namespace velorin {

namespace {

constexpr int kDetailZ = 2000;
constexpr int kOfferZ = 6000;
constexpr int kMessageZ = 99999999;
constexpr float kConnectingDelay = 3.0f;

unsigned heldFor(int payKind)
{
    Playdata* pd = Playdata::getInstance();
    return payKind == StaminaRefill::PayGold ? pd->getValGold() : pd->getValCharge();
}

} // namespace

void StaminaRefill::start(SceneBase* screen, std::function<void()> done, std::function<void()> declined,
                          std::function<void()> paid)
{
    m_Screen = screen;
    m_Done = std::move(done);
    m_Declined = std::move(declined);
    m_Paid = std::move(paid);
    // Clears what an earlier run left, so the same object can be started again.
    m_Net.reset();
    offer(PayGold);
}

void StaminaRefill::offer(int payKind)
{
    m_PayKind = payKind;
    // Fixed once per offer: the window, the check on yes, the request and the payment all use this
    // one number.
    m_Price = ResultRules::staminaRefillPrice(payKind);
    m_Step = StepOffer;
    engine::Node* parent = layer();
    if (parent == nullptr) {
        m_Step = StepIdle;
        return;
    }
    parent->removeChildByTag(kMessageTag, true);
    closeDetail();
    SBuyInfo info;
    info.kind = 1;
    info.moneyKind = payKind == PayGold ? 1 : 2;
    info.haveNum = static_cast<int32_t>(heldFor(payKind));
    info.price = m_Price;
    CmUtil::makeBuyDetailWindow(parent, kDetailTag, info, kDetailZ);
    if (m_Form.guideTalk)
        m_Screen->addTalkDailog(payKind == PayGold ? "comment_mission_navi_buylife_mile"
                                                   : "comment_mission_navi_buylife_jem");
    LayerYesNo* window = LayerYesNo::create([this] { buyYesButtonCb(); }, [this] { buyNoButtonCb(); }, kOfferTag);
    if (window == nullptr) {
        m_Step = StepIdle;
        return;
    }
    parent->addChild(window, kOfferZ, kOfferTag);
}

engine::Node* StaminaRefill::layer() const
{
    if (m_Screen == nullptr)
        return nullptr;
    return m_Form.onOverlay ? m_Screen->getOverlayLayer() : m_Screen;
}

void StaminaRefill::closeDetail()
{
    engine::Node* parent = layer();
    engine::Node* detail = parent != nullptr ? parent->getChildByTag(kDetailTag) : nullptr;
    if (detail == nullptr)
        return;
    // The closing window stays a child until its animation ends. Without its tag, a second
    // closeDetail() does not find it, nor is it mistaken for the window of the next offer.
    detail->setTag(-1);
    CmUtil::runClosePopupWindowAction(detail, [detail] { detail->removeFromParentAndCleanup(true); });
}

void StaminaRefill::buyYesButtonCb()
{
    closeDetail();
    // Holding exactly the price is enough. When short, the step stays StepOffer while the message
    // is up, so update() sends nothing.
    if (heldFor(m_PayKind) < static_cast<unsigned>(m_Price)) {
        // Too little: say so, and the same offer comes back.
        engine::Node* parent = layer();
        const int payKind = m_PayKind;
        Dialog* message = CmUtil::makeSimpleYesDialog(
            payKind == PayGold ? "comment_story_cm_msg4" : "comment_story_cm_msg5", [this, payKind](engine::Ref*) {
                playSe(SoundSeDecide);
                engine::Node* parentNow = layer();
                auto* dialog =
                    parentNow != nullptr ? dynamic_cast<Dialog*>(parentNow->getChildByTag(kMessageTag)) : nullptr;
                if (dialog == nullptr)
                    return;
                // Untagged before it closes, so a second tap finds no dialog and the offer is not
                // opened twice.
                dialog->setTag(-1);
                dialog->popupClose([this, payKind] {
                    if (!m_OnShort) {
                        offer(payKind);
                        return;
                    }
                    // Idle before the callback, so that a new refill started from there is not
                    // undone by this line.
                    m_Step = StepIdle;
                    m_OnShort(payKind);
                });
            });
        if (message == nullptr || parent == nullptr) {
            m_Step = StepIdle;
            return;
        }
        parent->addChild(message, kMessageZ, kMessageTag);
        return;
    }
    m_Net.reset();
    m_Step = StepRequest;
}

void StaminaRefill::buyNoButtonCb()
{
    closeDetail();
    if (m_PayKind == PayGold) {
        offer(PayGems);
        return;
    }
    m_Step = StepIdle;
    if (m_Declined)
        m_Declined();
}

void StaminaRefill::update()
{
    switch (m_Step) {
    case StepRequest: {
        // One of the two is 0: a gold price of 50 goes out as 50 gold and 0 gems.
        const int gold = m_PayKind == PayGold ? m_Price : 0;
        const int gems = m_PayKind == PayGems ? m_Price : 0;
        switch (m_Screen->runNetStep(m_Net, kConnectingDelay,
                                     [gold, gems] { return NetCom::getInstance()->setItemStamina(gold, gems); })) {
        case NetOutcome::Waiting: return;
        case NetOutcome::Ok: {
            Playdata* pd = Playdata::getInstance();
            // Read before fullAtOnce raises the stamina: with 30 of 100 the gauge starts at 30,
            // whereas reading it afterwards would give 100 and leave nothing to fill.
            m_GaugeShown = pd->getValStamina();
            if (m_PayKind == PayGold)
                pd->setValGold(pd->getValGold() - static_cast<unsigned>(m_Price));
            else
                pd->setValCharge(pd->getValCharge() - static_cast<unsigned>(m_Price));
            if (m_Form.fullAtOnce)
                pd->setValStamina(pd->getValStaminaMax());
            KPLOG("stamina refill paid: %d (kind %d)", m_Price, m_PayKind);
            m_Step = StepFill;
            // Runs when the fill begins; m_Done marks its end.
            if (m_Paid)
                m_Paid();
            return;
        }
        // Nothing was taken, and none of the callbacks runs.
        case NetOutcome::Failed: m_Step = StepIdle; return;
        }
        return;
    }
    case StepFill: engRecovery(); return;
    default: return;
    }
}

void StaminaRefill::engRecovery()
{
    const bool full = m_Form.fullAtOnce
                          ? StaminaGaugeFill::fillShown(*m_Screen, m_GaugeShown, StaminaGaugeFill::Pace::Twentieth)
                          : StaminaGaugeFill::fillStamina(*m_Screen, false);
    if (!full)
        return;
    // Set before m_Done, so the callback already sees the refill as finished and can start
    // another.
    m_Step = StepIdle;
    if (m_Done)
        m_Done();
}

} // namespace velorin
