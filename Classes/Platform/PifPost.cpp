/*
 * Keeps one table of waiting listeners for the whole process and carries answers into it. A
 * request enters through hold, where the listener's static type picks the slot; an answer enters
 * through a post function, which names the slot and the operation and leaves the rest to deliver.
 * The slot stays taken while the operation runs and is freed afterwards, which limits what a
 * listener can start from inside its own answer. Nothing locks the table or the keep flag, so
 * calls must come from one thread.
 */
#include "Platform/PifPost.h"

#include "Platform/AppVersionListener.h"
#include "Platform/BrowserListener.h"
#include "Platform/GameFeatListener.h"
#include "Platform/MovieListener.h"
#include "Platform/PurchaseListener.h"
#include "Platform/SettingListener.h"
#include "Platform/SnsListener.h"
#include "Platform/StorageListener.h"
#include "Platform/SystemDialogListener.h"

namespace pif {

namespace {

// Null means that no request of that kind is waiting; clearAll relies on these defaults.
struct Slots {
    SnsListener* sns = nullptr;
    PurchaseListener* purchase = nullptr;
    MovieListener* movie = nullptr;
    BrowserListener* browser = nullptr;
    GameFeatListener* gameFeat = nullptr;
    StorageListener* storage = nullptr;
    SystemDialogListener* systemDialog = nullptr;
    SettingListener* setting = nullptr;
    AppVersionListener* appVersion = nullptr;
};

Slots& slots()
{
    // A function-local static is ready on first use, so even a listener built before main can
    // reach the table.
    static Slots s;
    return s;
}

template <typename T>
bool holdIn(T*& slot, T* listener)
{
    // A taken slot is refused even when the same listener asks again: otherwise two requests would
    // share a slot that the first answer frees.
    if (listener == nullptr || slot != nullptr)
        return false;
    slot = listener;
    return true;
}

template <typename T>
void releaseFrom(T*& slot, const T* listener)
{
    // Comparing addresses keeps a listener that never got the slot, for instance a copy of the
    // waiting one, from evicting the waiting listener when it is destroyed.
    if (listener != nullptr && slot == listener)
        slot = nullptr;
}

bool& keepAsked()
{
    static bool keep = false;
    return keep;
}

// Calls the pending listener and frees its slot afterwards, unless the listener left it (or
// was replaced) while it ran, or asked to keep it.
template <typename T, typename Call>
void deliver(T*& slot, Call call)
{
    T* listener = slot;
    if (listener == nullptr)
        return;
    // Reset first, so that a keepPending made outside an operation cannot keep this slot.
    keepAsked() = false;
    call(*listener);
    // The pointer is only compared here, not followed, since the operation may have destroyed its
    // listener; the destructor's release has then emptied the slot and the comparison fails.
    if (slot == listener && !keepAsked())
        slot = nullptr;
    keepAsked() = false;
}

} // namespace

bool PifPost::hold(SnsListener* listener)
{
    return holdIn(slots().sns, listener);
}
bool PifPost::hold(PurchaseListener* listener)
{
    return holdIn(slots().purchase, listener);
}
bool PifPost::hold(MovieListener* listener)
{
    return holdIn(slots().movie, listener);
}
bool PifPost::hold(BrowserListener* listener)
{
    return holdIn(slots().browser, listener);
}
bool PifPost::hold(GameFeatListener* listener)
{
    return holdIn(slots().gameFeat, listener);
}
bool PifPost::hold(StorageListener* listener)
{
    return holdIn(slots().storage, listener);
}
bool PifPost::hold(SystemDialogListener* listener)
{
    return holdIn(slots().systemDialog, listener);
}
bool PifPost::hold(SettingListener* listener)
{
    return holdIn(slots().setting, listener);
}
bool PifPost::hold(AppVersionListener* listener)
{
    return holdIn(slots().appVersion, listener);
}

void PifPost::release(const SnsListener* listener)
{
    releaseFrom(slots().sns, listener);
}
void PifPost::release(const PurchaseListener* listener)
{
    releaseFrom(slots().purchase, listener);
}
void PifPost::release(const MovieListener* listener)
{
    releaseFrom(slots().movie, listener);
}
void PifPost::release(const BrowserListener* listener)
{
    releaseFrom(slots().browser, listener);
}
void PifPost::release(const GameFeatListener* listener)
{
    releaseFrom(slots().gameFeat, listener);
}
void PifPost::release(const StorageListener* listener)
{
    releaseFrom(slots().storage, listener);
}
void PifPost::release(const SystemDialogListener* listener)
{
    releaseFrom(slots().systemDialog, listener);
}
void PifPost::release(const SettingListener* listener)
{
    releaseFrom(slots().setting, listener);
}
void PifPost::release(const AppVersionListener* listener)
{
    releaseFrom(slots().appVersion, listener);
}

// The untyped pointer lets one function serve unrelated listener types; it is meant for identity
// and null tests.
const void* PifPost::pendingListener(EPifSlot slot)
{
    const Slots& s = slots();
    switch (slot) {
    case EPifSlot::Sns: return s.sns;
    case EPifSlot::Purchase: return s.purchase;
    case EPifSlot::Movie: return s.movie;
    case EPifSlot::Browser: return s.browser;
    case EPifSlot::GameFeat: return s.gameFeat;
    case EPifSlot::Storage: return s.storage;
    case EPifSlot::SystemDialog: return s.systemDialog;
    case EPifSlot::Setting: return s.setting;
    case EPifSlot::AppVersion: return s.appVersion;
    }
    // Reached only with a value outside the enumerators, such as a cast number, which then counts
    // as not pending.
    return nullptr;
}

bool PifPost::isPending(EPifSlot slot)
{
    return pendingListener(slot) != nullptr;
}

// Frees the slot whoever holds it, unlike release. The listener is not told, and a request already
// sent is not cancelled: its answer finds the slot empty or goes to the listener that took it
// since.
void PifPost::clear(EPifSlot slot)
{
    Slots& s = slots();
    switch (slot) {
    case EPifSlot::Sns: s.sns = nullptr; break;
    case EPifSlot::Purchase: s.purchase = nullptr; break;
    case EPifSlot::Movie: s.movie = nullptr; break;
    case EPifSlot::Browser: s.browser = nullptr; break;
    case EPifSlot::GameFeat: s.gameFeat = nullptr; break;
    case EPifSlot::Storage: s.storage = nullptr; break;
    case EPifSlot::SystemDialog: s.systemDialog = nullptr; break;
    case EPifSlot::Setting: s.setting = nullptr; break;
    case EPifSlot::AppVersion: s.appVersion = nullptr; break;
    }
}

void PifPost::clearAll()
{
    slots() = Slots{};
}

void PifPost::keepPending()
{
    keepAsked() = true;
}

// The purchase posts share one slot that does not record which request filled it, so an answer
// goes to whoever waits there.
void PifPost::postPurchaseInit(EPurchaseErrorKind kind)
{
    deliver(
        slots().purchase, [&](PurchaseListener& l) { l.onPurchaseInit(kind); });
}

void PifPost::postPurchaseResult(const std::string& sku, EPurchaseErrorKind kind)
{
    deliver(
        slots().purchase, [&](PurchaseListener& l) { l.onPurchaseResult(sku, kind); });
}

void PifPost::postConsumeResult(const std::string& sku, EPurchaseErrorKind kind)
{
    deliver(
        slots().purchase, [&](PurchaseListener& l) { l.onConsumeResult(sku, kind); });
}

// The listener's operation has no parameter for the sku, so the listener must remember which
// product it asked about.
void PifPost::postIsPurchased(const std::string& /*sku*/, bool purchased)
{
    deliver(
        slots().purchase, [&](PurchaseListener& l) { l.onIsPurchased(purchased); });
}

// The listener gets the poster's own object by reference, not a copy, so changes it makes are
// visible to the poster.
void PifPost::postPurchaseItemInfo(SPurchaseItemInfo& info, EPurchaseErrorKind kind)
{
    deliver(
        slots().purchase, [&](PurchaseListener& l) { l.onPurchaseItemInfo(info, kind); });
}

void PifPost::postSnsResult(ESnsRespons respons)
{
    deliver(
        slots().sns, [&](SnsListener& l) { l.onSnsResult(respons); });
}

void PifPost::postSnsIsLogin(bool loggedIn)
{
    deliver(
        slots().sns, [&](SnsListener& l) { l.onSnsLogin(loggedIn); });
}

void PifPost::postGameFeatPopupResult(bool shown)
{
    deliver(
        slots().gameFeat, [&](GameFeatListener& l) { l.onGameFeatPopupResult(shown); });
}

// The movie slot is still taken during onFinish, so a playMovie called from there returns false.
void PifPost::postMovieFinish()
{
    deliver(
        slots().movie, [](MovieListener& l) { l.onFinish(); });
}

void PifPost::postBrowserCb()
{
    deliver(
        slots().browser, [](BrowserListener& l) { l.onBrowserClosed(); });
}

void PifPost::postAppVersion(const std::string& version)
{
    deliver(
        slots().appVersion, [&](AppVersionListener& l) { l.onAppVersion(version); });
}

} // namespace pif
