#pragma once

#include "Platform/AppVersionListener.h"
#include "Platform/BrowserListener.h"
#include "Platform/GameFeatListener.h"
#include "Platform/MovieListener.h"
#include "Platform/PifTypes.h"
#include "Platform/PurchaseListener.h"
#include "Platform/SettingListener.h"
#include "Platform/SnsListener.h"
#include "Platform/StorageListener.h"
#include "Platform/SystemDialogListener.h"

#include "engine/Geometry.h"

#include <string>
#include <vector>

namespace pif {

// The game's one door to the activity's services. Asynchronous services keep the caller's
// listener in the one pending slot of their kind (see PifPost); a request whose slot is taken,
// or that comes without a listener, is dropped without an answer, and the bool result says
// whether it was sent. Answers arrive on the main thread, in phase 2 of a frame.
//
// Buffers returned by readFile and readPlayData are new[] arrays owned by the caller (free
// with delete[]); a zero byte follows the bytes, and the byte count (without it) is stored
// through the length argument.
class PlatformIF {
public:
    static std::string getAppVersion();
    static std::string getUUID();
    static void finishSplashView();

    // (x, y) relative to the screen (0 to 1); the window size in points goes along.
    static void showIndicator(EIndicatorKind kind, float x, float y);
    static void closeIndicator();
    static bool isConnectedNetwork();
    static void showBrowser(const std::string& url); // an empty address does nothing
    static void AdcropsWall();

    // Files below the download folder (getFilePath). Names that are empty, absolute or
    // climb out with ".." are refused.
    static bool writeFile(const std::string& folder, const std::string& fileName, const unsigned char* data,
                          unsigned int size);
    static unsigned char* readFile(const std::string& folder, const std::string& fileName, unsigned int* length);
    static void deleteFile(const std::string& folder, const std::string& fileName);
    static std::string getFilePath();
    static std::string getStoragePath();
    static bool saveFileStorage(const std::string& folder, const std::string& fileName, StorageListener* listener);

    // The save document, one byte block stored atomically by the activity.
    static bool existPlayData();
    static bool writePlayData(const unsigned char* data, unsigned int length);
    static unsigned char* readPlayData(unsigned int* length);

    static bool playMovie(const std::string& name, int width, int height, bool flag, MovieListener* listener);
    static void stopMovie();

    // Store. openPurchase answers onPurchaseInit(0) at once and frees the slot again.
    static bool openPurchase(const std::vector<std::string>& productIds, PurchaseListener* listener);
    static void closePurchase();
    static bool getPurchaseItemInfo(const std::string& sku, PurchaseListener* listener);
    static bool purchaseItem(const std::string& sku, PurchaseListener* listener);
    static bool consumeItem(const std::string& sku, PurchaseListener* listener);
    static bool isPurchasedItem(const std::string& sku, PurchaseListener* listener);
    static void deletePurchaseListener();

    // SNS. Only the first entry of the image list (raw image bytes held in a text) is sent.
    static bool isEnabledSns(ESnsKind kind);
    static bool sendSns(ESnsKind kind, const std::string& text, SnsListener* listener,
                        const std::vector<std::string>* images, const engine::Size& size);
    static bool isLoginFacebook();
    static bool loginFacebook(SnsListener* listener);
    static bool logoutFacebook(SnsListener* listener);

    // Advertising. While a popup request is pending a new listener is answered false at once.
    static bool GameFeatPopup(GameFeatListener* listener);
    static bool isGameFeatPopup();
    static void GameFeatWall();
    static void initGameFeatPopup();

    static void showSettingView();
    static bool showSettingView(SettingListener* listener);
    static bool showSystemDialog(int number, const std::string& text, const std::vector<std::string>& items,
                                 SystemDialogListener* listener);
    static void closeSystemDialog();
};

bool isShowSystemDialog();

} // namespace pif
