#pragma once

#include "Platform/PifPost.h"
#include "Platform/PifTypes.h"

#include <string>

namespace pif {

// Store answers; every operation does nothing unless overridden.
// The destructor is protected and not virtual: nothing deletes through this interface, and
// an object that goes away while its request is pending takes itself out of its slot, so a
// late answer reaches nobody.
class PurchaseListener {
public:
    virtual void onPurchaseInit(EPurchaseErrorKind /*kind*/) {}
    virtual void onPurchaseResult(std::string /*sku*/, EPurchaseErrorKind /*kind*/) {}
    virtual void onConsumeResult(std::string /*sku*/, EPurchaseErrorKind /*kind*/) {}
    virtual void onIsPurchased(bool /*purchased*/) {}
    virtual void onPurchaseItemInfo(SPurchaseItemInfo& /*info*/, EPurchaseErrorKind /*kind*/) {}

protected:
    PurchaseListener() = default;
    PurchaseListener(const PurchaseListener&) = default;
    PurchaseListener& operator=(const PurchaseListener&) = default;
    ~PurchaseListener() { PifPost::release(this); }
};

} // namespace pif
