#pragma once

// The money path of the gem shop, without nodes: it asks the store about the gem products one
// at a time, buys one, credits the gems the store answered for and hands the purchase to the
// shop's opener (which keeps it for its charge log, see ChargeLogSender).
//
// Every store answer to a purchase ends the busy state, so the player can always leave. When the
// store does not answer within the time limit the busy state ends too, but the purchase stays
// pending while the shop lives, so a late success is still credited. leave() (the popup's
// exit) credits a success that already arrived and lets the store's listener slot go; an answer
// after that reaches nobody. While an answer is awaited the shop keeps the store's slot: an
// answer meant for an earlier shop that reaches it is ignored and the slot stays with the shop.

#include "Platform/PurchaseListener.h"
#include "System/HbdPaymentInfo.h"

#include <functional>
#include <string>
#include <vector>

class ChargeShop : public pif::PurchaseListener {
public:
    static constexpr unsigned kChargeLimit = 100000000; // held + bought must stay below it
    static constexpr int kStoreAnswerFrames = 60 * 60;  // a minute at 60 frames a second

    using PaymentCallback = std::function<void(const SPaymentInfo&)>;
    using BusyCallback = std::function<void(bool)>;

    enum class State { Listing, ListFailed, Idle, ToSend, InStore, Crediting, Left };
    enum class BuyResult { Started, Ignored, OverLimit };

    // chargeKind: the opener's EGetChargeKind, kept with each purchase from the moment the store
    // is asked, so a purchase whose answer never arrives is logged with it at the next start.
    ChargeShop(PaymentCallback payment, BusyCallback busy, int storeAnswerFrames = kStoreAnswerFrames,
               int chargeKind = 0);
    ~ChargeShop() = default; // the listener leaves the store's slot on its own
    ChargeShop(const ChargeShop&) = delete;
    ChargeShop& operator=(const ChargeShop&) = delete;

    // One frame.
    void update();
    // The buy button of product block i (only once the list is complete, with nothing pending).
    BuyResult buy(int index);
    // The popup's exit: credits a success already answered, then lets the store slot go.
    void leave();

    State getState() const { return m_State; }
    bool isListComplete() const { return m_ListComplete; }
    const std::vector<pif::SPurchaseItemInfo>& getProducts() const { return m_Products; }
    bool getIsBusy() const { return m_Busy; }
    bool isPurchasePending() const { return m_PendingIndex >= 0; }
    int getPendingIndex() const { return m_PendingIndex; }

    // Gems of a product id: the number after the prefix; 0 without the prefix or a number.
    static int getGemCount(const std::string& sku);
    // The price text as the charge log carries it: the first "￥" and then the first ","
    // removed, each only when it is there.
    static std::string getPaymentText(const std::string& price);

    void onPurchaseItemInfo(pif::SPurchaseItemInfo& info, pif::EPurchaseErrorKind kind) override;
    void onPurchaseResult(std::string sku, pif::EPurchaseErrorKind kind) override;

private:
    void updateListing();
    bool isAwaitingStore() const;
    void credit();
    void endPurchase();
    void setBusy(bool busy);
    const pif::SPurchaseItemInfo* findProduct(const std::string& sku) const;

    PaymentCallback m_PaymentCallback;
    BusyCallback m_BusyCallback;
    int m_StoreAnswerFrames;
    int m_ChargeKind;
    std::vector<std::string> m_ProductIds;
    std::vector<pif::SPurchaseItemInfo> m_Products;
    State m_State = State::Listing;
    bool m_ListComplete = false;
    size_t m_QueryIndex = 0;
    bool m_QuerySent = false;
    bool m_Busy = false;
    int m_PendingIndex = -1;
    std::string m_PendingId;
    std::string m_PurchasedId;
    bool m_CreditWait = false;
    int m_StoreFrames = 0;
};
