#pragma once

#include "Platform/PifTypes.h"

#include <string>

namespace pif {

class AppVersionListener;
class BrowserListener;
class GameFeatListener;
class MovieListener;
class PurchaseListener;
class SettingListener;
class SnsListener;
class StorageListener;
class SystemDialogListener;

enum class EPifSlot { Sns, Purchase, Movie, Browser, GameFeat, Storage, SystemDialog, Setting, AppVersion };

// The pending slots, one listener per kind of request waiting for its answer, and the relay
// that hands an answer to it. A post with an empty slot does nothing; otherwise the listener's
// operation runs and then the slot is freed (unless the listener was replaced meanwhile), so a
// request of the same kind made from inside the operation is dropped. The bridge never owns a
// listener; a listener leaving its slot on destruction (see the listener interfaces) is what
// keeps an answer from reaching a destroyed object. Main thread only.
class PifPost {
public:
    // Store the listener when it is not null and its slot is free; false otherwise.
    static bool hold(SnsListener* listener);
    static bool hold(PurchaseListener* listener);
    static bool hold(MovieListener* listener);
    static bool hold(BrowserListener* listener);
    static bool hold(GameFeatListener* listener);
    static bool hold(StorageListener* listener);
    static bool hold(SystemDialogListener* listener);
    static bool hold(SettingListener* listener);
    static bool hold(AppVersionListener* listener);

    // Frees the slot when it holds this listener.
    static void release(const SnsListener* listener);
    static void release(const PurchaseListener* listener);
    static void release(const MovieListener* listener);
    static void release(const BrowserListener* listener);
    static void release(const GameFeatListener* listener);
    static void release(const StorageListener* listener);
    static void release(const SystemDialogListener* listener);
    static void release(const SettingListener* listener);
    static void release(const AppVersionListener* listener);

    // Called from inside a listener's operation: the slot stays with the listener after it
    // returns (an answer meant for an earlier request, while its own is still to come).
    static void keepPending();

    static void clear(EPifSlot slot);
    static void clearAll();
    static bool isPending(EPifSlot slot);
    static const void* pendingListener(EPifSlot slot);

    static void postPurchaseInit(EPurchaseErrorKind kind);
    static void postPurchaseResult(const std::string& sku, EPurchaseErrorKind kind);
    static void postConsumeResult(const std::string& sku, EPurchaseErrorKind kind);
    static void postIsPurchased(const std::string& sku, bool purchased);
    static void postPurchaseItemInfo(SPurchaseItemInfo& info, EPurchaseErrorKind kind);
    static void postSnsResult(ESnsRespons respons);
    static void postSnsIsLogin(bool loggedIn);
    static void postGameFeatPopupResult(bool shown);
    static void postMovieFinish();
    static void postBrowserCb();
    static void postAppVersion(const std::string& version);
};

} // namespace pif
