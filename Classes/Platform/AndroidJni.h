#pragma once

#include "engine/Geometry.h"

#include <string>
#include <vector>

// One function per static method of the activity class, called through the JNI-like
// interface by class, name and signature. When the activity has no such method nothing is
// called and the default is given (false, an empty text, null). Every local reference made
// for a call is released before the function returns.
//
// The functions for requests that are answered later return whether the activity was called
// at all, so the facade can free the listener slot of a request that can never be answered.
class AndroidJni {
public:
    // The activity class the game looks its methods up in and registers its natives under.
    static const char* const kActivityClass;

    // Registers the game's native callbacks under the activity class. Idempotent; every
    // function below makes sure it has been done.
    static void registerNatives();

    static void startGameFeatActivityJNI();
    static void initGameFeatPopupJNI();
    static bool showGameFeatPopupJNI();
    static bool viewGameFeatPopupJNI();
    static void finishSplashView();
    static std::string getAppVersion();
    static std::string getUUID();
    static bool isConnectedNetwork();
    static void showBrowser(const std::string& url);
    static void showIndicator(int kind, float x, float y, float width, float height);
    static void closeIndicator();

    static bool writeFile(const std::string& folder, const std::string& fileName, const unsigned char* data,
                          unsigned int size);
    // A new[] buffer with the bytes and one zero byte after them, the count stored through
    // length; null (length 0) for a null or empty answer.
    static unsigned char* readFile(const std::string& folder, const std::string& fileName, unsigned int* length);
    static void deleteFile(const std::string& folder, const std::string& fileName);
    static std::string getFilePath();

    static bool existPlayData();
    static bool writePlayData(const unsigned char* data, unsigned int length);
    static unsigned char* readPlayData(unsigned int* length);
    static std::string getStoragePath();

    static bool getPurchaseItemInfo(const std::string& sku);
    static bool purchaseItem(const std::string& sku);
    static bool consumeItem(const std::string& sku);
    static bool isPurchasedItem(const std::string& sku);

    static void showAppListJNI();
    static bool playMovie(const std::string& name, int width, int height, bool flag);
    static void stopMovie(); // the activity has no such method: nothing is called

    static bool isEnabledSns(int kind);
    // Only the first image (raw bytes held in a text) is sent, or null without one; the size
    // goes as two integers, fractions cut off.
    static bool sendSns(int kind, const std::string& text, const std::vector<std::string>* images,
                        const engine::Size& size);
    static bool isLoginFacebook();
    static bool loginFacebook();
    static bool logoutFacebook();
};
