/*
 * Walks the product list as a state machine, one state per call of step(): Ask and Asking put the
 * question, SendLog or Consume with Consuming settle a held product, and Next moves on. The
 * store's answer arrives through onIsPurchased between those calls; answered() then compares it
 * with the save document and picks the state the next frame continues from. The states that wait
 * on the store share one frame counter, so it goes back to zero before a new wait begins.
 */
#include "System/HbdPurchaseRecovery.h"

#include "Platform/PifPost.h"
#include "Platform/PlatformIF.h"
#include "System/HbdChargeShop.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdPurchaseConsumer.h"
#include "Utility/kputil/KpLog.h"

PurchaseRecovery::PurchaseRecovery(int storeAnswerFrames)
    : m_StoreAnswerFrames(storeAnswerFrames), m_ProductIds(CmUtil::getPurchaseItemName())
{
}

NetOutcome PurchaseRecovery::step()
{
    switch (m_State) {
    case State::Ask:
        // An empty product list ends here on the first call, and that same call already returns
        // Ok.
        if (m_Index >= m_ProductIds.size()) {
            m_State = State::Done;
            break;
        }
        // The slot may still wait on an earlier answer: asked again next frame, up to the cap.
        if (pif::PlatformIF::isPurchasedItem(m_ProductIds[m_Index], this)) {
            m_Frames = 0;
            m_State = State::Asking;
        } else if (++m_Frames >= m_StoreAnswerFrames) {
            // A slot that stays taken up to the cap skips this product only. No question went out,
            // so no late answer can be mixed up with the next one.
            m_State = State::Next;
        }
        break;
    case State::Asking:
        // With the default cap of 600 the wait ends on the 600th frame after the question.
        if (++m_Frames >= m_StoreAnswerFrames) {
            // The answer names no product: a late one must not be read as the next product's.
            KPLOG("no store answer for %s; the rest is asked at the next start", m_ProductIds[m_Index].c_str());
            pif::PifPost::release(this);
            m_State = State::Done;
        }
        break;
    case State::SendLog:
        switch (m_Logs.step()) {
        case NetOutcome::Waiting: break;
        case NetOutcome::Ok: m_State = State::Next; break; // the sender consumed it
        // The failure is reported for a single frame. The state is already Next, so a caller that
        // keeps stepping goes on with the remaining products.
        case NetOutcome::Failed: m_State = State::Next; return NetOutcome::Failed;
        }
        break;
    case State::Consume:
        m_Frames = 0;
        if (PurchaseConsumer::shared().consume(m_ProductIds[m_Index]))
            m_State = State::Consuming;
        else
            m_State = State::Next;
        break;
    case State::Consuming:
        if (!PurchaseConsumer::shared().isWaiting()) {
            m_State = State::Next;
        } else if (++m_Frames >= m_StoreAnswerFrames) {
            KPLOG("no store answer to consuming %s; the rest is asked at the next start",
                  m_ProductIds[m_Index].c_str());
            pif::PifPost::release(&PurchaseConsumer::shared());
            m_State = State::Done;
        }
        break;
    case State::Next:
        ++m_Index;
        m_Frames = 0;
        m_State = State::Ask;
        break;
    case State::Done: return NetOutcome::Ok;
    }
    return m_State == State::Done ? NetOutcome::Ok : NetOutcome::Waiting;
}

void PurchaseRecovery::onIsPurchased(bool purchased)
{
    // After a timeout the state is Done, so an answer that still arrives changes nothing.
    if (m_State != State::Asking) {
        KPLOG("store answer about a purchase ignored: none asked");
        return;
    }
    answered(purchased);
}

void PurchaseRecovery::onPurchaseResult(std::string sku, pif::EPurchaseErrorKind kind)
{
    KPLOG("purchase answer %d for %s while asking the store: ignored", static_cast<int>(kind), sku.c_str());
    // Only an open question needs the slot kept; in the other states the answer is just logged.
    if (m_State == State::Asking)
        pif::PifPost::keepPending();
}

void PurchaseRecovery::answered(bool purchased)
{
    const std::string& sku = m_ProductIds[m_Index];
    Playdata* playdata = Playdata::getInstance();
    const SPendingPurchase* kept = playdata->findPendingPurchase(sku);
    if (!purchased) {
        // Consumed already, or never charged.
        if (kept != nullptr) {
            playdata->removePendingPurchase(sku);
            playdata->saveDoIfFlag();
        }
        m_State = State::Next;
        return;
    }
    // Kept as credited means the gems must not be added again; what is left is the consumption,
    // and that depends on the log.
    if (kept != nullptr && kept->credited) {
        // Credited and logged in an earlier run; its kept log went out before this step.
        for (const auto& log : playdata->getPendingChargeLogs()) {
            if (log.sku == sku) {
                m_State = State::Next; // still not accepted: not consumed before it is
                return;
            }
        }
        m_State = State::Consume;
        return;
    }
    const int gems = ChargeShop::getGemCount(sku);
    // A product without a gem count is neither credited nor consumed.
    if (gems <= 0) {
        m_State = State::Next;
        return;
    }
    const int kind = kept != nullptr ? kept->kind : kUnknownKind;
    KPLOG("%s was charged and never credited: %d gems credited now", sku.c_str(), gems);
    // The credit comes first, then the log is kept, and SendLog delivers it from the next frame
    // on.
    playdata->addValCharge(gems);
    ChargeLogSender::keep({ChargeShop::getPaymentText(playdata->getStorePrice(sku)), std::to_string(gems), sku}, kind);
    m_State = State::SendLog;
}
