#pragma once

#include "activity/DesktopStore.h"
#include "activity/JObject.h"
#include "activity/Reply.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace activity {

// The desktop stand-in for the phone's activity. Constructing it registers its static methods
// in Env::shared() under the class name of its settings; destroying it removes them and drops
// the answers still on their way.
//
// A newer activity registered under the same class replaces this one's methods; this one's
// destructor then leaves them in place.
//
// Static methods (name, signature):
//   startGameFeatActivity ()V, initGameFeatPopup ()V, showGameFeatPopup ()V,
//   viewGameFeatPopup ()Z, finishSplashView ()V, getAppVersion ()Ljava/lang/String;,
//   getUUID ()Ljava/lang/String;, isConnectedNetwork ()Z, showBrowser (Ljava/lang/String;)V,
//   showIndicator (IFFFF)V, closeIndicator ()V,
//   writeFile (Ljava/lang/String;Ljava/lang/String;[B)Z,
//   readFile (Ljava/lang/String;Ljava/lang/String;)[B,
//   deleteFile (Ljava/lang/String;Ljava/lang/String;)V, getFilePath ()Ljava/lang/String;,
//   existPlayData ()Z, writePlayData ([B)Z, readPlayData ()[B,
//   getStoragePath ()Ljava/lang/String;, getPurchaseItemInfo (Ljava/lang/String;)V,
//   purchaseItem (Ljava/lang/String;)V, consumeItem (Ljava/lang/String;)V,
//   isPurchasedItem (Ljava/lang/String;)V, showAppList ()V,
//   playMovie (Ljava/lang/String;IIZ)V, isEnabledSns (I)Z,
//   sendSns (ILjava/lang/String;[BII)V, isLoginFacebook ()Z, loginFacebook ()V,
//   logoutFacebook ()V.
//
// Answers go to the natives registered under the same class, always posted to the engine's
// main queue (so they run on the main thread in phase 2 of a later frame, never inside the
// call that asked):
//   nativePurchaseResult (Ljava/lang/String;I)V, nativeConsumeResult (Ljava/lang/String;I)V,
//   nativeIsPurchased (Ljava/lang/String;Z)V (whether the product is owned, not yet consumed),
//   nativePurchaseItemInfo (Ljava/lang/Object;I)V (a record of the string fields mSku, mTitle,
//   mDescription, mPrice), nativeSnsPostResult (I)V, nativeSnsLoginResult (Z)V,
//   nativeGameFeatPopupResult (Z)V, nativeFinishMovie ()V, nativeAppNewVersion
//   (Ljava/lang/String;)V, and, only fired by tests, nativeFinishAppResult ()V,
//   nativeHomeButtonActive ()V, nativePowerButtonActive ()V, nativeSystemDialogResult ()V.
//
// Files live in the activity's file path: the engine's writable folder without its trailing
// slash, read at each call.
class DesktopActivity {
public:
    struct Settings {
        std::string className{}; // the activity class the game looks up
        std::string appVersion = "1.0.0";
        std::string deviceIdFile = "device_id";
        std::string saveFile = "playdata.bin";
        std::string storageFolder = "Storage";
        std::string itemInfoClass{}; // default: className + "$ItemInfo"
        bool networkConnected = true;
        bool snsEnabled = true;
        bool gameFeatPopupViewable = false;
        int answerDelayFrames = 0; // default delay of every answer
        int movieFrames = 60;      // a movie ends in the drain of its movieFrames-th frame
    };

    struct Indicator {
        bool shown = false;
        int kind = 0;
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;
    };

    struct SnsPost {
        int kind = 0;
        std::string text;
        std::optional<std::vector<uint8_t>> image;
        int width = 0;
        int height = 0;
    };

    struct Movie {
        std::string name;
        int width = 0;
        int height = 0;
        bool flag = false;
    };

    struct Answer {
        std::string native;
        std::string signature;
        std::vector<Value> args;
    };

    explicit DesktopActivity(Settings settings);
    ~DesktopActivity();
    DesktopActivity(const DesktopActivity&) = delete;
    DesktopActivity& operator=(const DesktopActivity&) = delete;

    Settings& settings() { return m_Settings; }
    DesktopStore& store() { return m_Store; }

    std::string filePath() const; // the writable folder without its trailing slash
    std::string playDataPath() const;
    std::string deviceId(); // what getUUID answers

    // Scripted answers, taken in order by the next requests; without one the defaults are:
    // post code 1, log-in succeeds, popup shown, each after the default delay.
    void scriptSnsPost(const Reply& reply) { m_SnsPostReplies.push_back(reply); }
    void scriptLogin(const Reply& reply) { m_LoginReplies.push_back(reply); }
    void scriptGameFeatPopup(const Reply& reply) { m_PopupReplies.push_back(reply); }
    void scriptMovie(const Reply& reply) { m_MovieReplies.push_back(reply); } // delay = frames

    // Posts a native call for a later drain (delayFrames < 0: the default delay).
    void postAnswer(const std::string& native, const std::string& signature, std::vector<Value> args, int delayFrames);
    // Calls a native now, on the calling thread (tests).
    bool fireNow(const std::string& native, const std::string& signature, const std::vector<Value>& args);
    int pendingAnswers() const;
    void dropPendingAnswers();
    const std::vector<Answer>& deliveredAnswers() const { return m_Delivered; }

    // What the game asked for.
    const Indicator& indicator() const { return m_Indicator; }
    const std::vector<std::string>& browserUrls() const { return m_BrowserUrls; }
    int gameFeatWallOpenings() const { return m_GameFeatWalls; }
    int appListOpenings() const { return m_AppLists; }
    int gameFeatPopupInits() const { return m_PopupInits; }
    int gameFeatPopupShows() const { return m_PopupShows; }
    bool splashFinished() const { return m_SplashFinished; }
    const std::vector<SnsPost>& snsPosts() const { return m_SnsPosts; }
    const std::vector<Movie>& movies() const { return m_Movies; }
    const std::vector<std::string>& purchaseQueries() const { return m_PurchaseQueries; }
    bool isFacebookLoggedIn() const { return m_FacebookLoggedIn; }
    void setFacebookLoggedIn(bool loggedIn) { m_FacebookLoggedIn = loggedIn; }

private:
    struct Life {
        DesktopActivity* owner;
        uint64_t generation = 0;
        int pending = 0;
    };

    void registerMethods();
    void answerStore(DesktopStore::Operation operation, const std::string& askedSku);
    void postStoreAnswer(DesktopStore::Operation operation, const std::string& sku, int code, int delayFrames);
    static Reply take(std::deque<Reply>& queue, const Reply& fallback);
    static void schedule(const std::weak_ptr<Life>& life, uint64_t generation, Answer answer, int remaining);
    void deliver(const Answer& answer);

    Settings m_Settings;
    DesktopStore m_Store;
    std::shared_ptr<Life> m_Life;
    struct Registration {
        std::string name;
        std::string signature;
        const void* entry;
    };
    std::vector<Registration> m_Registered;
    std::string m_DeviceId;

    std::deque<Reply> m_SnsPostReplies;
    std::deque<Reply> m_LoginReplies;
    std::deque<Reply> m_PopupReplies;
    std::deque<Reply> m_MovieReplies;

    std::vector<Answer> m_Delivered;
    Indicator m_Indicator;
    std::vector<std::string> m_BrowserUrls;
    int m_GameFeatWalls = 0;
    int m_AppLists = 0;
    int m_PopupInits = 0;
    int m_PopupShows = 0;
    bool m_SplashFinished = false;
    std::vector<SnsPost> m_SnsPosts;
    std::vector<Movie> m_Movies;
    std::vector<std::string> m_PurchaseQueries;
    bool m_FacebookLoggedIn = false;
};

} // namespace activity
