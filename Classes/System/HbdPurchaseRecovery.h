#pragma once

// At the start, after the kept charge logs went out: asks the store about each gem product, one
// at a time (the bridge has one purchase slot and its answer names no product). A product the
// store still holds as bought and not consumed was charged, but its credit or its consumption
// never happened: one the save document does not list as credited is credited now, with a
// charge log of the price text read at the boot and the charge kind kept when it was bought;
// each is consumed once the server has accepted its log. A product no longer held drops what
// the document kept of it. A store that does not answer within the time limit ends the step:
// its answer names no product, so a late one must not meet the next question.

#include "Platform/PurchaseListener.h"
#include "System/HbdChargeLog.h"

#include <string>
#include <vector>

class PurchaseRecovery : public pif::PurchaseListener {
public:
    static constexpr int kStoreAnswerFrames = 60 * 10;
    // The kind a purchase is logged with when the document kept none for it.
    static constexpr int kUnknownKind = 5;

    explicit PurchaseRecovery(int storeAnswerFrames = kStoreAnswerFrames);
    PurchaseRecovery(const PurchaseRecovery&) = delete;
    PurchaseRecovery& operator=(const PurchaseRecovery&) = delete;

    // One frame. Failed when a charge log could not be delivered (it stays kept, and the product
    // unconsumed, for the next start).
    NetOutcome step();

    void onIsPurchased(bool purchased) override;
    // A late purchase answer meant for a shop of the earlier run leaves the slot waiting.
    void onPurchaseResult(std::string sku, pif::EPurchaseErrorKind kind) override;

private:
    enum class State { Ask, Asking, SendLog, Consume, Consuming, Next, Done };
    void answered(bool purchased);

    int m_StoreAnswerFrames;
    std::vector<std::string> m_ProductIds;
    size_t m_Index = 0;
    State m_State = State::Ask;
    int m_Frames = 0;
    ChargeLogSender m_Logs;
};
