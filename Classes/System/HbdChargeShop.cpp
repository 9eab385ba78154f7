/*
 * Runs the gem shop as a state machine that update advances once a frame, while the store's
 * answers arrive through the two listener methods. Listing asks for the products one by one and
 * ends in Idle; buy then moves to ToSend, update hands the purchase to the store (InStore), and a
 * success passes through Crediting back to Idle. A pending index of 0 or more marks a purchase in
 * progress and blocks another. The busy flag is separate from it, since a slow store ends busy
 * while the purchase stays pending.
 */
#include "System/HbdChargeShop.h"

#include "Platform/PifPost.h"
#include "Platform/PlatformIF.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "Utility/kputil/KpLog.h"

#include <charconv>
#include <cstring>

using pif::EPurchaseErrorKind;
using pif::PifPost;
using pif::PlatformIF;
using pif::SPurchaseItemInfo;

ChargeShop::ChargeShop(PaymentCallback payment, BusyCallback busy, int storeAnswerFrames, int chargeKind)
    : m_PaymentCallback(std::move(payment)), m_BusyCallback(std::move(busy)), m_StoreAnswerFrames(storeAnswerFrames),
      m_ChargeKind(chargeKind), m_ProductIds(CmUtil::getPurchaseItemName())
{
}

// The digits must fill the whole rest of the id: the prefix followed by "120" gives 120, while
// "120a" gives 0 because parsing stops before the end. Callers treat 0 as "not a gem product".
int ChargeShop::getGemCount(const std::string& sku)
{
    const size_t at = sku.find(CmUtil::kPurchaseItemPrefix);
    if (at == std::string::npos)
        return 0;
    std::string digits = sku;
    digits.erase(at, std::strlen(CmUtil::kPurchaseItemPrefix));
    int gems = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), gems);
    if (error != std::errc() || end != digits.data() + digits.size())
        return 0;
    return gems;
}

// Only the first comma goes: a full-width yen sign with "1,200" gives "1200", but "1,200,000"
// gives "1200,000".
std::string ChargeShop::getPaymentText(const std::string& price)
{
    static const std::string kYen = "\xEF\xBF\xA5"; // the full-width yen sign
    std::string text = price;
    if (const size_t at = text.find(kYen); at != std::string::npos)
        text.erase(at, kYen.size());
    if (const size_t at = text.find(','); at != std::string::npos)
        text.erase(at, 1);
    return text;
}

void ChargeShop::setBusy(bool busy)
{
    // Stored before the callback runs, so a callback that asks getIsBusy sees the new value.
    m_Busy = busy;
    if (m_BusyCallback)
        m_BusyCallback(busy);
}

const SPurchaseItemInfo* ChargeShop::findProduct(const std::string& sku) const
{
    for (const auto& product : m_Products)
        if (product.sku == sku)
            return &product;
    return nullptr;
}

void ChargeShop::update()
{
    switch (m_State) {
    case State::Listing: updateListing(); break;
    case State::ToSend:
        if (PlatformIF::purchaseItem(m_PendingId, this)) {
            // Kept before any answer: a charge whose answer is lost is found at the next start.
            if (const SPendingPurchase* kept = Playdata::getInstance()->findPendingPurchase(m_PendingId);
                kept == nullptr || !kept->credited) {
                // A record already marked as credited is not overwritten, which would set its
                // credited flag back to false.
                Playdata::getInstance()->setPendingPurchase({m_PendingId, m_ChargeKind, false});
                Playdata::getInstance()->save();
            }
            m_StoreFrames = 0;
            m_State = State::InStore;
        } else {
            KPLOG("purchase of %s not sent: the store is busy", m_PendingId.c_str());
            endPurchase();
        }
        break;
    case State::InStore:
        // The equality makes this fire once per purchase, at frame 3600 with the default limit.
        // The state stays InStore, so a late answer is still accepted.
        if (++m_StoreFrames == m_StoreAnswerFrames && m_Busy) {
            // The player may leave now; the purchase stays pending while the shop lives.
            KPLOG("no store answer for %s yet; the shop can be left", m_PendingId.c_str());
            setBusy(false);
        }
        break;
    case State::Crediting:
        // The success is credited on the frame after its answer.
        if (m_CreditWait)
            m_CreditWait = false;
        else
            credit();
        break;
    case State::ListFailed:
    case State::Idle:
    case State::Left: break;
    }
}

void ChargeShop::updateListing()
{
    if (m_QuerySent) {
        // A successful answer adds one product, so the size passes the index exactly when the
        // current query is answered: at index 0, one product moves the index to 1.
        if (m_Products.size() > m_QueryIndex) {
            ++m_QueryIndex;
            m_QuerySent = false;
        } else {
            return;
        }
    }
    // Also true on the first frame when there are no product ids, so an empty list completes at
    // once.
    if (m_QueryIndex >= m_ProductIds.size()) {
        m_ListComplete = true;
        m_State = State::Idle;
        return;
    }
    // A query the store slot cannot take now is asked again next frame.
    m_QuerySent = PlatformIF::getPurchaseItemInfo(m_ProductIds[m_QueryIndex], this);
}

bool ChargeShop::isAwaitingStore() const
{
    // Tells whether an answer for this shop is still due; the listener methods use it to decide if
    // a stray answer may free the store's slot.
    return (m_State == State::Listing && m_QuerySent) || m_State == State::InStore;
}

ChargeShop::BuyResult ChargeShop::buy(int index)
{
    // The list flag also rules out Listing and ListFailed, as it is set only after the last
    // product was answered.
    if (!m_ListComplete || m_State == State::Left || m_PendingIndex >= 0 || index < 0 ||
        index >= static_cast<int>(m_ProductIds.size()))
        return BuyResult::Ignored;
    const std::string& id = m_ProductIds[static_cast<size_t>(index)];
    const unsigned gems = static_cast<unsigned>(getGemCount(id));
    // The sum must stay below the limit, so holding 99999900 and buying 100 is refused because it
    // reaches 100000000 exactly.
    if (Playdata::getInstance()->getValCharge() + gems >= kChargeLimit)
        return BuyResult::OverLimit;
    setBusy(true);
    m_PendingIndex = index;
    m_PendingId = id;
    // The store is not asked here but in the next update, after the busy callback has run.
    m_State = State::ToSend;
    return BuyResult::Started;
}

void ChargeShop::onPurchaseItemInfo(SPurchaseItemInfo& info, EPurchaseErrorKind kind)
{
    if (m_State != State::Listing || !m_QuerySent || info.sku != m_ProductIds[m_QueryIndex]) {
        KPLOG("product answer for %s ignored: not the one asked", info.sku.c_str());
        if (isAwaitingStore())
            PifPost::keepPending(); // this shop's own answer is still to come
        return;
    }
    if (kind == pif::EPurchaseErrorKind_Success) {
        // Queries go out one at a time in id order, so product i belongs to product id i, the
        // index buy takes.
        m_Products.push_back(info);
    } else if (kind == pif::EPurchaseErrorKind_Error) {
        KPLOG("product list failed at %s", info.sku.c_str());
        m_State = State::ListFailed;
    } else {
        KPLOG("product answer %d for %s ignored", static_cast<int>(kind), info.sku.c_str());
    }
}

void ChargeShop::onPurchaseResult(std::string sku, EPurchaseErrorKind kind)
{
    if (m_PendingIndex < 0 || m_State != State::InStore) {
        KPLOG("purchase answer %d for %s with no purchase pending: ignored", static_cast<int>(kind), sku.c_str());
        if (isAwaitingStore())
            PifPost::keepPending();
        return;
    }
    // The gems follow the id the store answered with, not the pending one, so that id must carry a
    // positive count and be a listed product.
    if (kind == pif::EPurchaseErrorKind_Success && getGemCount(sku) > 0 && findProduct(sku) != nullptr) {
        KPLOG("purchase of %s succeeded", sku.c_str());
        m_PurchasedId = sku;
        // The first update after the answer only clears this flag; the following one credits.
        m_CreditWait = true;
        m_State = State::Crediting;
        return;
    }
    if (kind == pif::EPurchaseErrorKind_Success)
        KPLOG("purchase answered a success for %s, which is no product: nothing credited", sku.c_str());
    else
        KPLOG("purchase of %s ended with %d: nothing credited", sku.c_str(), static_cast<int>(kind));
    endPurchase();
}

void ChargeShop::credit()
{
    const int gems = getGemCount(m_PurchasedId);
    const SPurchaseItemInfo* product = findProduct(m_PurchasedId);
    Playdata::getInstance()->addValCharge(gems);
    // Filled before endPurchase, which clears the purchased id.
    SPaymentInfo info{getPaymentText(product != nullptr ? product->price : std::string()), std::to_string(gems),
                      m_PurchasedId};
    KPLOG("%d gems credited for %s, paid %s", gems, m_PurchasedId.c_str(), info.payment.c_str());
    endPurchase();
    // Called last, when the gems are added and the purchase is closed, so the opener finds the
    // shop idle again.
    if (m_PaymentCallback)
        m_PaymentCallback(info);
}

void ChargeShop::endPurchase()
{
    m_PendingIndex = -1;
    m_PendingId.clear();
    m_PurchasedId.clear();
    m_StoreFrames = 0;
    // Left is final and must not turn back into Idle.
    if (m_State != State::Left)
        m_State = State::Idle;
    // The flag may already be down after the time limit; the callback is then not called a second
    // time.
    if (m_Busy)
        setBusy(false);
}

void ChargeShop::leave()
{
    if (m_State == State::Left)
        return;
    // Must come before the state becomes Left, since update does nothing in that state and the
    // answered gems would never be added. It also resets the pending index, so the log below
    // reports unanswered purchases only.
    if (m_State == State::Crediting)
        credit();
    if (m_PendingIndex >= 0)
        KPLOG("the shop leaves with the purchase of %s unanswered", m_PendingId.c_str());
    m_State = State::Left;
    m_PendingIndex = -1;
    PifPost::release(this);
}
