// Scene base: the framed request step every screen's network steps are made of, and the gem
// shop whose purchases such a step reports.

#include "Scene/HbdSceneBase.h"

#include "Layer/HbdLayerCharge.h"
#include "System/HbdChargeLog.h"

namespace velorin {

namespace {

constexpr int kGemShopTag = 1100001;

} // namespace

NetOutcome SceneBase::runFramedStep(float delay, const std::function<NetOutcome()>& poll)
{
    // A wait layer finished by the step before is closing untagged: this step opens its own.
    if (!existConnectingLayer())
        startConnecting(delay);
    const NetOutcome outcome = poll ? poll() : NetOutcome::Ok;
    switch (outcome) {
    case NetOutcome::Waiting: break;
    case NetOutcome::Ok: finishConnecting(); break;
    case NetOutcome::Failed:
        errorConnecting();
        m_SeqStep = -1;
        break;
    }
    return outcome;
}

NetOutcome SceneBase::runNetStep(NetStep& net, float delay, const std::function<NetSend()>& send)
{
    return runFramedStep(delay, [&net, &send] { return net.step(send); });
}

NetOutcome SceneBase::runNetStep(NetStep& net, float delay, const std::function<bool()>& send)
{
    return runFramedStep(delay, [&net, &send] { return net.step(send); });
}

NetOutcome SceneBase::runChargeLogStep(ChargeLogSender& sender, float delay)
{
    return runFramedStep(delay, [&sender] {
        switch (sender.step()) {
        case ChargeLogSender::Outcome::Waiting: return NetOutcome::Waiting;
        case ChargeLogSender::Outcome::Done: return NetOutcome::Ok;
        default: return NetOutcome::Failed;
        }
    });
}

LayerCharge* SceneBase::openGemShop(EScreenKind screen, int chargeKind, int keptTab,
                                    const std::function<void()>& closed,
                                    const std::function<void(const SPaymentInfo&)>& paid)
{
    if (m_OverlayLayer == nullptr || m_OverlayLayer->getChildByTag(kGemShopTag) != nullptr)
        return nullptr;
    LayerCharge* shop = LayerCharge::create(
        screen, closed,
        [chargeKind, paid](const SPaymentInfo& info) {
            ChargeLogSender::keep(info, chargeKind);
            if (paid)
                paid(info);
        },
        [this, keptTab](bool busy) { setTabButtonIs(!busy, keptTab); }, chargeKind);
    if (shop != nullptr)
        m_OverlayLayer->addChild(shop, 0, kGemShopTag);
    return shop;
}

} // namespace velorin
