// Scene base: the framed request step every screen's network steps are made of.

#include "Scene/HbdSceneBase.h"

namespace velorin {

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

} // namespace velorin
