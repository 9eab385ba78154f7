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

ChargeLogSender::Outcome ChargeLogSender::step()
{
    Playdata* playdata = Playdata::getInstance();
    if (!m_Request.isSent() && playdata->getPendingChargeLogs().empty())
        return Outcome::Done;
    const velorin::NetOutcome outcome = m_Request.step([playdata] {
        const SPendingChargeLog& log = playdata->getPendingChargeLogs().front();
        // The client answers an empty body when it sent nothing.
        return !NetCom::getInstance()->setChargeLog(log.payment, log.gem, log.kind).empty();
    });
    switch (outcome) {
    case velorin::NetOutcome::Waiting: return Outcome::Waiting;
    case velorin::NetOutcome::Failed: KPLOG("charge log not delivered; kept for the next try"); return Outcome::Failed;
    case velorin::NetOutcome::Ok: break;
    }
    playdata->removeFirstPendingChargeLog();
    playdata->saveDoIfFlag();
    return playdata->getPendingChargeLogs().empty() ? Outcome::Done : Outcome::Waiting;
}
