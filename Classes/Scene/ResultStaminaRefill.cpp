/*
 * Offers a stamina refill for gold, then for gems if that is refused, and carries it out in steps.
 * The window's callbacks choose the next step, while update, called repeatedly, polls the request
 * and then fills the gauge. start must come first, because it sets the screen and the callbacks
 * that the later steps use.
 */
#include "Scene/ResultStaminaRefill.h"

#include "Layer/HbdLayerYesNo.h"
#include "Scene/HbdSceneBase.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdResultRules.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/KpLog.h"

#include "engine/Label.h"
#include "engine/ProgressTimer.h"

#include <string>

namespace velorin {

namespace {

constexpr int kOfferZ = 6000;
constexpr int kOfferTextTag = 10;
constexpr int kStaminaWindowTag = 55;
constexpr int kStaminaBarTag = 61;

unsigned heldFor(int payKind)
{
    Playdata* pd = Playdata::getInstance();
    return payKind == ResultStaminaRefill::PayGold ? pd->getValGold() : pd->getValCharge();
}

} // namespace

void ResultStaminaRefill::start(SceneBase* screen, std::function<void()> done, std::function<void()> declined)
{
    m_Screen = screen;
    m_Done = std::move(done);
    m_Declined = std::move(declined);
    m_Net.reset();
    offer(PayGold);
}

void ResultStaminaRefill::offer(int payKind)
{
    m_PayKind = payKind;
    m_Price = ResultRules::staminaRefillPrice(payKind);
    m_Step = StepOffer;
    engine::Node* overlay = m_Screen != nullptr ? m_Screen->getOverlayLayer() : nullptr;
    LayerYesNo* window = LayerYesNo::create([this] { accept(); }, [this] { decline(); }, kOfferTag);
    if (overlay == nullptr || window == nullptr) {
        m_Step = StepIdle;
        return;
    }
    const std::string currency = payKind == PayGold ? "gold" : "gems";
    const std::string text = "Refill stamina for " + std::to_string(m_Price) + " " + currency + " (held " +
                             std::to_string(heldFor(payKind)) + ")";
    engine::Label* label = engine::Label::createWithSystemFont(text, CmUtil::kFont, 24);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(320, 800);
    window->addChild(label, 1, kOfferTextTag);
    overlay->addChild(window, kOfferZ, kOfferTag);
}

void ResultStaminaRefill::accept()
{
    // Too little gold counts as a refusal and leads on to the gems offer; too few gems end the
    // whole offer. Holding exactly the price is enough.
    if (heldFor(m_PayKind) < static_cast<unsigned>(m_Price)) {
        Sound::getInstance()->playSe(static_cast<ESoundSe>(5));
        decline();
        return;
    }
    m_Net.reset();
    // Nothing is sent here; the next update sends the request.
    m_Step = StepRequest;
    m_Screen->startConnecting(3);
}

void ResultStaminaRefill::decline()
{
    if (m_PayKind == PayGold) {
        offer(PayGems);
        return;
    }
    // Idle is set before the callback, so a callback that calls start again does not have its new
    // step overwritten.
    m_Step = StepIdle;
    if (m_Declined)
        m_Declined();
}

void ResultStaminaRefill::update()
{
    Playdata* pd = Playdata::getInstance();
    switch (m_Step) {
    case StepRequest: {
        // One of the two amounts is the price and the other zero: a price of 5 in gems is sent as
        // 0 gold and 5 gems.
        const int gold = m_PayKind == PayGold ? m_Price : 0;
        const int gems = m_PayKind == PayGems ? m_Price : 0;
        switch (m_Net.step([gold, gems] { return NetCom::getInstance()->setItemStamina(gold, gems); })) {
        case NetOutcome::Waiting: return;
        case NetOutcome::Ok:
            m_Screen->finishConnecting();
            // The local balance drops only once the server has accepted, so a failed request costs
            // nothing here.
            if (m_PayKind == PayGold)
                pd->addValGold(-m_Price);
            else
                pd->addValCharge(-m_Price);
            KPLOG("stamina refill paid: %d (kind %d)", m_Price, m_PayKind);
            m_Step = StepFill;
            return;
        case NetOutcome::Failed:
            m_Screen->errorConnecting();
            m_Step = StepIdle;
            return;
        }
        return;
    }
    case StepFill: {
        const int max = pd->getValStaminaMax();
        // Each update stores one partial step, so the held stamina climbs along with the bar. The
        // filling goes on even when the window or its bar is absent.
        const int stamina = ResultRules::staminaFillStep(pd->getValStamina(), max);
        pd->setValStamina(stamina);
        engine::Node* overlay = m_Screen->getOverlayLayer();
        engine::Node* window = overlay != nullptr ? overlay->getChildByTag(kStaminaWindowTag) : nullptr;
        auto* bar =
            window != nullptr ? dynamic_cast<engine::ProgressTimer*>(window->getChildByTag(kStaminaBarTag)) : nullptr;
        // The check on max prevents a division by zero; 30 of 120 shows as 25 percent.
        if (bar != nullptr && max > 0)
            bar->setPercentage(100.0f * static_cast<float>(stamina) / static_cast<float>(max));
        if (stamina >= max) {
            Sound::getInstance()->playSe(static_cast<ESoundSe>(10));
            m_Step = StepIdle;
            if (m_Done)
                m_Done();
        }
        return;
    }
    default: return;
    }
}

} // namespace velorin
