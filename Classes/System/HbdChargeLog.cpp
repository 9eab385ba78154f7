#include "System/HbdChargeLog.h"

#include "System/HbdPlaydata.h"
#include "System/HbdPurchaseConsumer.h"
#include "System/Network/HbdNetCom.h"
#include "Utility/kputil/KpLog.h"

bool ChargeLogSender::keep(const SPaymentInfo& info, int kind)
{
    Playdata* playdata = Playdata::getInstance();
    playdata->addPendingChargeLog({info.payment, info.charge, kind, info.sku});
    // Credited and logged: the next start must not credit this purchase again.
    if (!info.sku.empty())
        playdata->setPendingPurchase({info.sku, kind, true});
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
    case velorin::NetOutcome::Failed:
        if (!NetCom::getInstance()->getIsNetRefused()) {
            KPLOG("charge log not delivered; kept for the next try");
            return Outcome::Failed;
        }
        // Sent again it would be refused again, and block every later start.
        KPLOG("charge log of %s gems refused by the server: dropped",
              playdata->getPendingChargeLogs().front().gem.c_str());
        break;
    case velorin::NetOutcome::Ok: break;
    }
    // The store is told once the server has the log (a refused log too: sent again, it would be
    // refused again). When the store cannot be asked now, the next start consumes it.
    const std::string sku = playdata->getPendingChargeLogs().front().sku;
    playdata->removeFirstPendingChargeLog();
    if (!sku.empty())
        PurchaseConsumer::shared().consume(sku);
    playdata->saveDoIfFlag();
    return playdata->getPendingChargeLogs().empty() ? Outcome::Done : Outcome::Waiting;
}
