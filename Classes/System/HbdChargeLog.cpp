#include "System/HbdChargeLog.h"

#include "System/HbdKeptDelivery.h"
#include "System/HbdPlaydata.h"
#include "System/HbdPurchaseConsumer.h"
#include "System/Network/HbdNetCom.h"

bool ChargeLogSender::keep(const SPaymentInfo& info, int kind)
{
    Playdata* playdata = Playdata::getInstance();
    playdata->addPendingChargeLog({info.payment, info.charge, kind, info.sku});
    // Credited and logged: the next start must not credit this purchase again.
    if (!info.sku.empty())
        playdata->setPendingPurchase({info.sku, kind, true});
    return KeptDelivery::saveNow("charge log");
}

NetOutcome ChargeLogSender::step()
{
    Playdata* playdata = Playdata::getInstance();
    return KeptDelivery::step(
        m_Request, [playdata] { return playdata->getPendingChargeLogs().size(); },
        [playdata] {
            const SPendingChargeLog& log = playdata->getPendingChargeLogs().front();
            // The client answers an empty body when it sent nothing.
            return !NetCom::getInstance()->setChargeLog(log.payment, log.gem, log.kind).empty();
        },
        [playdata] {
            // The store is told once the server has the log; when it cannot be asked now, the
            // next start consumes it.
            const std::string sku = playdata->getPendingChargeLogs().front().sku;
            playdata->removeFirstPendingChargeLog();
            if (!sku.empty())
                PurchaseConsumer::shared().consume(sku);
        },
        "charge log");
}
