/*
 * Carries one request across repeated calls using two flags, one for a request of its own and one
 * for somebody else's. Each call looks at its own request first, then at a foreign one, and
 * invokes send only when neither holds it back.
 */
#include "System/NetStep.h"

#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/KpLog.h"

NetOutcome NetStep::step(const std::function<NetSend()>& send)
{
    NetCom* net = NetCom::getInstance();
    if (m_Sent) {
        if (net->getIsNetProcess())
            return NetOutcome::Waiting;
        // Cleared as the outcome is handed over, so a further call starts a new request.
        m_Sent = false;
        return net->getIsNetResult() ? NetOutcome::Ok : NetOutcome::Failed;
    }
    if (net->getIsNetProcess()) {
        m_WaitedForOther = true;
        return NetOutcome::Waiting;
    }
    if (m_WaitedForOther) {
        m_WaitedForOther = false;
        return NetOutcome::Waiting;
    }
    // An empty std::function counts as nothing to send, because calling it would throw.
    switch (send ? send() : NetSend::Nothing) {
    case NetSend::Sent: m_Sent = true; return NetOutcome::Waiting;
    case NetSend::Nothing: return NetOutcome::Ok;
    case NetSend::NotSent: break;
    }
    if (net->getIsNetProcess()) {
        // Dropped for a request sent in between: ask again once it is answered.
        m_WaitedForOther = true;
        return NetOutcome::Waiting;
    }
    KPLOG("the request was refused");
    return NetOutcome::Failed;
}

NetOutcome NetStep::step(const std::function<bool()>& send)
{
    // A false return maps to NotSent, not Nothing, so a send that did not happen cannot come out
    // as Ok.
    return step(std::function<NetSend()>([&send] { return send() ? NetSend::Sent : NetSend::NotSent; }));
}

void NetStep::reset()
{
    m_Sent = false;
    m_WaitedForOther = false;
}
