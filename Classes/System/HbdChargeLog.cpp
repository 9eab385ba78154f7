#include "System/HbdChargeLog.h"

#include "System/HbdPlaydata.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/KpLog.h"

bool ChargeLogSender::keep(const SPaymentInfo& info, int kind)
{
    Playdata* playdata = Playdata::getInstance();
    playdata->addPendingChargeLog({info.payment, info.charge, kind});
    if (!playdata->save()) {
        KPLOG("charge log of %s gems kept in memory only: the save document could not be written", info.charge.c_str());
        playdata->saveSetFlag();
        return false;
    }
    return true;
}

bool ChargeLogSender::sendFirst()
{
    const SPendingChargeLog& log = Playdata::getInstance()->getPendingChargeLogs().front();
    // The client answers an empty body when it sent nothing.
    return !NetCom::getInstance()->setChargeLog(log.payment, log.gem, log.kind).empty();
}

ChargeLogSender::Outcome ChargeLogSender::step()
{
    NetCom* net = NetCom::getInstance();
    Playdata* playdata = Playdata::getInstance();
    if (m_Sent) {
        if (net->getIsNetProcess())
            return Outcome::Waiting;
        m_Sent = false;
        if (!net->getIsNetResult()) {
            KPLOG("charge log not accepted; kept for the next try");
            return Outcome::Failed;
        }
        playdata->removeFirstPendingChargeLog();
        playdata->saveDoIfFlag();
        return playdata->getPendingChargeLogs().empty() ? Outcome::Done : Outcome::Waiting;
    }
    if (playdata->getPendingChargeLogs().empty())
        return Outcome::Done;
    // Whoever sent the request in flight reads its answer first; this one goes a frame later.
    if (net->getIsNetProcess()) {
        m_WaitedForOther = true;
        return Outcome::Waiting;
    }
    if (m_WaitedForOther) {
        m_WaitedForOther = false;
        return Outcome::Waiting;
    }
    if (sendFirst()) {
        m_Sent = true;
        return Outcome::Waiting;
    }
    if (net->getIsNetProcess()) {
        m_WaitedForOther = true;
        return Outcome::Waiting;
    }
    KPLOG("charge log could not be sent; kept for the next try");
    return Outcome::Failed;
}
