// Scene base: the framed request step every screen's network steps are made of, and the gem
// shop whose purchases such a step reports.

#include "Scene/HbdSceneBase.h"

#include "Layer/HbdLayerCharge.h"
#include "System/HbdChargeLog.h"
#include "System/HbdSceneBaseTypes.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/KpLog.h"

namespace velorin {

namespace {

// Runs network requests as steps that are called again until they stop returning Waiting, with a
// wait layer on screen meanwhile. The runNetStep and runChargeLogStep variants differ in what they
// poll; runFramedStep turns each outcome into changes of the wait layer and of m_SeqStep. The gem
// shop keeps each purchase with ChargeLogSender, and the charge log step reports it afterwards.
constexpr int kGemShopTag = NodeTagGemShop;

} // namespace

NetOutcome SceneBase::runFramedStep(float delay, const std::function<NetOutcome()>& poll, WaitLayer layer)
{
    // A wait layer finished by the step before is closing untagged: this step opens its own.
    if (!existConnectingLayer())
        startConnecting(delay);
    // An empty poll counts as Ok, so such a step opens the wait layer and ends in the same call.
    const NetOutcome outcome = poll ? poll() : NetOutcome::Ok;
    switch (outcome) {
    case NetOutcome::Waiting: break;
    case NetOutcome::Ok:
        // Any other layer value leaves the wait layer open on Ok, so the next step finds it and
        // carries on under it.
        if (layer == WaitLayer::CloseOnOk)
            finishConnecting();
        break;
    case NetOutcome::Failed:
        // The hook runs before m_SeqStep is set, so a step it chose itself would be overwritten by
        // -1.
        onRequestFailed();
        errorConnecting();
        m_SeqStep = -1;
        break;
    }
    return outcome;
}

NetOutcome SceneBase::runNetStep(NetStep& net, float delay, const std::function<NetSend()>& send)
{
    // Capturing by reference is enough: the poll runs inside this call and is not kept.
    return runFramedStep(
        delay, [&net, &send] { return net.step(send); });
}

NetOutcome SceneBase::runNetStep(NetStep& net, float delay, const std::function<bool()>& send, WaitLayer layer)
{
    return runFramedStep(
        delay, [&net, &send] { return net.step(send); }, layer);
}

NetOutcome SceneBase::runChargeLogStep(ChargeLogSender& sender, float delay)
{
    return runFramedStep(
        delay, [&sender] { return sender.step(); });
}

NetOutcome SceneBase::runChargeLogStepAfterShop(ChargeLogSender& sender, float delay)
{
    // With no wait layer this is the first call. If another request is still running it returns
    // Waiting without opening a layer, and the caller tries again later.
    if (!existConnectingLayer()) {
        if (NetCom::getInstance()->getIsNetProcess())
            return NetOutcome::Waiting;
        KPLOG("Payment START !!!");
    }
    const NetOutcome outcome = runChargeLogStep(sender, delay);
    if (outcome != NetOutcome::Waiting)
        KPLOG(outcome == NetOutcome::Ok ? "CONNECTION SUCCESS !!!" : "CONNECTION FAILED !!!");
    return outcome;
}

LayerCharge* SceneBase::openGemShop(EScreenKind screen, int chargeKind, int keptTab,
                                    const std::function<void()>& closed,
                                    const std::function<void(const SPaymentInfo&)>& paid)
{
    // One shop at a time: a second call while it is open gives null, as does a missing overlay
    // layer.
    if (m_OverlayLayer == nullptr || m_OverlayLayer->getChildByTag(kGemShopTag) != nullptr)
        return nullptr;
    LayerCharge* shop = LayerCharge::create(
        screen, closed,
        [chargeKind, paid](const SPaymentInfo& info) {
            // The purchase is kept before paid runs, so a report started from that callback finds
            // it.
            ChargeLogSender::keep(info, chargeKind);
            if (paid)
                paid(info);
        },
        [this, keptTab](bool busy) {
            // The tabs are off while the shop is busy and on again afterwards, unless the caller
            // passed kTabsUntouched.
            if (keptTab != kTabsUntouched)
                setTabButtonIs(!busy, keptTab);
        },
        chargeKind);
    if (shop != nullptr)
        m_OverlayLayer->addChild(shop, 0, kGemShopTag);
    return shop;
}

} // namespace velorin
