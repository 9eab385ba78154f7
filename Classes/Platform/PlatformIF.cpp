/*
 * Checks a request's arguments, reserves the listener's slot where an answer is expected, and
 * passes the request on to AndroidJni. Calls without a listener hand back the bridge's value
 * directly. Those with one generally go in a fixed order: hold, send, and release if the send
 * failed. Holding comes first so that a busy slot stops the request before the activity sees it,
 * and so that the listener is in place before an answer can arrive. PifPost frees the slot when
 * the answer is delivered.
 */
#include "Platform/PlatformIF.h"

#include "Platform/AndroidJni.h"
#include "Platform/PifPost.h"
#include "Utility/kputil/KpLog.h"

#include "engine/Director.h"

namespace pif {

namespace {

// A request whose activity method is missing will never be answered: its listener must not
// keep the slot taken for the rest of the run.
template <typename Listener>
bool sentOrReleased(bool sent, Listener* listener)
{
    // Callers get here only after their own hold. A listener that hold refused may still be
    // waiting for an earlier request, and releasing it here would cut off that answer.
    if (!sent)
        PifPost::release(listener);
    return sent;
}

} // namespace

std::string PlatformIF::getAppVersion()
{
    PIFLOG();
    return AndroidJni::getAppVersion();
}

std::string PlatformIF::getUUID()
{
    PIFLOG();
    return AndroidJni::getUUID();
}

void PlatformIF::finishSplashView()
{
    PIFLOG();
    AndroidJni::finishSplashView();
}

void PlatformIF::showIndicator(EIndicatorKind kind, float x, float y)
{
    PIFLOG();
    // The position stays a fraction and the window size travels beside it: for the middle of a 960
    // by 640 window the bridge receives 0.5, 0.5, 960 and 640.
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    AndroidJni::showIndicator(kind, x, y, window.width, window.height);
}

void PlatformIF::closeIndicator()
{
    PIFLOG();
    AndroidJni::closeIndicator();
}

bool PlatformIF::isConnectedNetwork()
{
    PIFLOG();
    return AndroidJni::isConnectedNetwork();
}

// Fills no slot: a listener that wants onBrowserClosed has to be put in the browser slot through
// PifPost::hold.
void PlatformIF::showBrowser(const std::string& url)
{
    PIFLOG();
    if (url.empty())
        return;
    AndroidJni::showBrowser(url);
}

void PlatformIF::AdcropsWall()
{
    AndroidJni::showAppListJNI();
}

bool PlatformIF::writeFile(const std::string& folder, const std::string& fileName, const unsigned char* data,
                           unsigned int size)
{
    PIFLOG();
    // An empty block is refused, so this call cannot be used to create an empty file.
    if (data == nullptr || size == 0)
        return false;
    return AndroidJni::writeFile(folder, fileName, data, size);
}

unsigned char* PlatformIF::readFile(const std::string& folder, const std::string& fileName, unsigned int* length)
{
    PIFLOG();
    if (length == nullptr)
        return nullptr;
    *length = 0;
    // The count is already zero here, so a caller refused for its file name reads a length of 0
    // along with the null pointer.
    if (fileName.empty())
        return nullptr;
    return AndroidJni::readFile(folder, fileName, length);
}

void PlatformIF::deleteFile(const std::string& folder, const std::string& fileName)
{
    PIFLOG();
    if (fileName.empty())
        return;
    AndroidJni::deleteFile(folder, fileName);
}

std::string PlatformIF::getFilePath()
{
    PIFLOG();
    return AndroidJni::getFilePath();
}

std::string PlatformIF::getStoragePath()
{
    return AndroidJni::getStoragePath();
}

// True means that the listener is waiting, not that a file was written. The slot stays taken until
// the listener is destroyed or the slot is cleared, and further calls return false until then.
bool PlatformIF::saveFileStorage(const std::string& folder, const std::string& fileName, StorageListener* listener)
{
    PIFLOG();
    if (folder.empty() || fileName.empty())
        return false;
    // The activity offers no file storage: the listener is only kept in its slot.
    return PifPost::hold(listener);
}

bool PlatformIF::existPlayData()
{
    PIFLOG();
    return AndroidJni::existPlayData();
}

bool PlatformIF::writePlayData(const unsigned char* data, unsigned int length)
{
    PIFLOG();
    if (data == nullptr || length == 0)
        return false;
    return AndroidJni::writePlayData(data, length);
}

unsigned char* PlatformIF::readPlayData(unsigned int* length)
{
    PIFLOG();
    // Refused before the bridge runs, so no buffer is allocated whose size the caller could not
    // learn.
    if (length == nullptr)
        return nullptr;
    return AndroidJni::readPlayData(length);
}

bool PlatformIF::playMovie(const std::string& name, int width, int height, bool flag, MovieListener* listener)
{
    // The hold stands last on purpose: with a width of 0 the test ends before it, and the slot is
    // not taken by a movie that is never started.
    if (name.empty() || width <= 0 || height <= 0 || !PifPost::hold(listener))
        return false;
    return sentOrReleased(AndroidJni::playMovie(name, width, height, flag), listener);
}

// Leaves the movie slot alone; the listener keeps waiting until the finish is posted or it
// releases itself.
void PlatformIF::stopMovie()
{
    AndroidJni::stopMovie();
}

// onPurchaseInit runs before this returns, while the slot is still taken, so a store request made
// from inside it returns false. If another store request is pending, there is no onPurchaseInit at
// all.
bool PlatformIF::openPurchase(const std::vector<std::string>& /*productIds*/, PurchaseListener* listener)
{
    PIFLOG();
    if (!PifPost::hold(listener))
        return false;
    // The store needs no opening here: the listener learns at once that it is ready.
    PifPost::postPurchaseInit(EPurchaseErrorKind_Success);
    return true;
}

// Does not free the purchase slot; deletePurchaseListener does that.
void PlatformIF::closePurchase() {}

bool PlatformIF::getPurchaseItemInfo(const std::string& sku, PurchaseListener* listener)
{
    PIFLOG();
    if (!PifPost::hold(listener))
        return false;
    return sentOrReleased(AndroidJni::getPurchaseItemInfo(sku), listener);
}

// Store requests exclude one another through the shared slot: while a purchase waits for its
// answer, consumeItem returns false without reaching the bridge.
bool PlatformIF::purchaseItem(const std::string& sku, PurchaseListener* listener)
{
    PIFLOG();
    if (!PifPost::hold(listener))
        return false;
    return sentOrReleased(AndroidJni::purchaseItem(sku), listener);
}

bool PlatformIF::consumeItem(const std::string& sku, PurchaseListener* listener)
{
    PIFLOG();
    if (!PifPost::hold(listener))
        return false;
    return sentOrReleased(AndroidJni::consumeItem(sku), listener);
}

// The return value tells whether the question was sent; whether the item is purchased arrives in
// onIsPurchased.
bool PlatformIF::isPurchasedItem(const std::string& sku, PurchaseListener* listener)
{
    PIFLOG();
    if (!PifPost::hold(listener))
        return false;
    return sentOrReleased(AndroidJni::isPurchasedItem(sku), listener);
}

// Empties the slot without checking whose listener is in it, so call it only when no other part of
// the game waits on the store.
void PlatformIF::deletePurchaseListener()
{
    PifPost::clear(EPifSlot::Purchase);
}

bool PlatformIF::isEnabledSns(ESnsKind kind)
{
    return AndroidJni::isEnabledSns(kind);
}

// Posting, log-in and log-out share the SNS slot, so a log-in requested while a post is pending
// returns false. The image list is handed on as a pointer, null included, without being read here.
bool PlatformIF::sendSns(ESnsKind kind, const std::string& text, SnsListener* listener,
                         const std::vector<std::string>* images, const engine::Size& size)
{
    if (!PifPost::hold(listener))
        return false;
    return sentOrReleased(AndroidJni::sendSns(kind, text, images, size), listener);
}

bool PlatformIF::isLoginFacebook()
{
    return AndroidJni::isLoginFacebook();
}

bool PlatformIF::loginFacebook(SnsListener* listener)
{
    if (!PifPost::hold(listener))
        return false;
    return sentOrReleased(AndroidJni::loginFacebook(), listener);
}

bool PlatformIF::logoutFacebook(SnsListener* listener)
{
    if (!PifPost::hold(listener))
        return false;
    return sentOrReleased(AndroidJni::logoutFacebook(), listener);
}

bool PlatformIF::GameFeatPopup(GameFeatListener* listener)
{
    // Tested before the busy case, because that branch calls the listener directly.
    if (listener == nullptr)
        return false;
    if (PifPost::isPending(EPifSlot::GameFeat)) {
        // The pending request keeps its slot; the new one is told at once that nothing shows.
        listener->onGameFeatPopupResult(false);
        return false;
    }
    // Cannot fail here, since the listener is not null and the slot was just found empty, so the
    // result is not checked.
    PifPost::hold(listener);
    return sentOrReleased(AndroidJni::showGameFeatPopupJNI(), listener);
}

bool PlatformIF::isGameFeatPopup()
{
    return AndroidJni::viewGameFeatPopupJNI();
}

void PlatformIF::GameFeatWall()
{
    AndroidJni::startGameFeatActivityJNI();
}

void PlatformIF::initGameFeatPopup()
{
    AndroidJni::initGameFeatPopupJNI();
}

void PlatformIF::showSettingView()
{
    PIFLOG();
}

// Only reserves the slot; true does not mean that a view was opened.
bool PlatformIF::showSettingView(SettingListener* listener)
{
    PIFLOG();
    return PifPost::hold(listener);
}

// The number, text and items are not used; the result only tells whether the listener got its
// slot.
bool PlatformIF::showSystemDialog(int /*number*/, const std::string& /*text*/,
                                  const std::vector<std::string>& /*items*/, SystemDialogListener* listener)
{
    PIFLOG();
    return PifPost::hold(listener);
}

void PlatformIF::closeSystemDialog()
{
    PIFLOG();
}

bool isShowSystemDialog()
{
    PIFLOG();
    return false;
}

} // namespace pif
