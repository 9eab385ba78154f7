#pragma once

// Tells the store that a purchase has been delivered (consumeItem), once the server has accepted
// its charge log: until then the store keeps the product as bought, so a purchase whose credit
// or log was lost is found again at the next start. A successful answer drops the purchase kept
// in the save document; any other answer leaves it for the next start.

#include "Platform/PurchaseListener.h"

#include <string>

class PurchaseConsumer : public pif::PurchaseListener {
public:
    static PurchaseConsumer& shared();

    // False when the store's listener slot is taken (a shop or a query waits on it).
    bool consume(const std::string& sku);
    // An asked consumption whose answer has not come.
    bool isWaiting() const;

    void onConsumeResult(std::string sku, pif::EPurchaseErrorKind kind) override;
    // Answers meant for others (a late purchase, a second answer) leave the slot waiting.
    void onPurchaseResult(std::string sku, pif::EPurchaseErrorKind kind) override;
};
