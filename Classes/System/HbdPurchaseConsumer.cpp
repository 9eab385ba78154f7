/*
 * Asks the store to consume a bought product and drops its pending entry from the player data once
 * that succeeds. After any other answer the entry stays for a later try.
 */
#include "System/HbdPurchaseConsumer.h"

#include "Platform/PifPost.h"
#include "Platform/PlatformIF.h"
#include "System/HbdPlaydata.h"
#include "Utility/kputil/KpLog.h"

PurchaseConsumer& PurchaseConsumer::shared()
{
    static PurchaseConsumer consumer;
    return consumer;
}

bool PurchaseConsumer::consume(const std::string& sku)
{
    if (!pif::PlatformIF::consumeItem(sku, this)) {
        KPLOG("%s not consumed now: the store is busy; the next start consumes it", sku.c_str());
        return false;
    }
    return true;
}

bool PurchaseConsumer::isWaiting() const
{
    // The slot holds a listener pointer, so this object is compared as that base type.
    return pif::PifPost::pendingListener(pif::EPifSlot::Purchase) == static_cast<const pif::PurchaseListener*>(this);
}

void PurchaseConsumer::onConsumeResult(std::string sku, pif::EPurchaseErrorKind kind)
{
    if (kind != pif::EPurchaseErrorKind_Success) {
        KPLOG("consuming %s ended with %d; kept for the next start", sku.c_str(), static_cast<int>(kind));
        return;
    }
    Playdata* playdata = Playdata::getInstance();
    playdata->removePendingPurchase(sku);
    // Removing only raises the flag; saving at once keeps the consumed product from returning at
    // the next start.
    playdata->saveDoIfFlag();
}

void PurchaseConsumer::onPurchaseResult(std::string sku, pif::EPurchaseErrorKind kind)
{
    KPLOG("purchase answer %d for %s while consuming: ignored", static_cast<int>(kind), sku.c_str());
    pif::PifPost::keepPending();
}
