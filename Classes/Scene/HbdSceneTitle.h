#pragma once

// The title: the picture, the version and the start button; after the start button the whole
// start sequence: maintenance and version checks, log-in with the server clock, the resource
// packages, the seventeen loads of the player's state, the loading screen, and the routing by
// the tutorial steps done.
//
// Sources: HbdSceneTitle (life cycle, layout, message window), HbdSceneTitleSeq (the
// sequences), HbdSceneTitleSkip (the debug tutorial skip), TitleRoute (where a player goes, as a
// table).

#include "Layer/HbdLayerDownload.h"
#include "Scene/HbdSceneBase.h"
#include "System/HbdChargeLog.h"
#include "System/HbdKeptReport.h"
#include "System/HbdPurchaseRecovery.h"
#include "System/NetStep.h"
#include "Tutorial/System/TutorialProgress.h"

#include <string>
#include <vector>

namespace velorin {

class SceneTitle : public SceneBase {
public:
    static constexpr int kTitlePictureTag = 200001;
    static constexpr int kStartMenuTag = 200002;
    static constexpr int kVersionLabelTag = 200003;
    static constexpr int kDownloadLayerTag = 200004;
    static constexpr int kLoadingLayerTag = 200005;
    static constexpr int kMessageWindowTag = NodeTagDialogWindow;
    static constexpr const char* kCompFirstTutorialKey = ::kCompFirstTutorialKey;
    // The debug tutorial skip's requests, steps 0 to 18.
    static constexpr int kTutoSkipSteps = 19;

    enum ESeq {
        SeqStart = 0,
        SeqOpeningDemo = 1,
        SeqWallAdvertisement = 2,
        SeqPushStart = 3,
        SeqAppUpdate = 4,
        SeqSvrStatus = 5,
        SeqUserLogin = 6,
        SeqDownload = 7,
        SeqSvrLoad = 8,
        SeqLoading = 9,
        SeqTutoSkip = 10,
        SeqSceneNext = 11,
    };

    static engine::Scene* createScene(ECmMenu menu, bool fade);
    static SceneTitle* create();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    std::string getScreenName() const override { return "SceneTitle"; }

    void startButtonCb(engine::Ref* sender);

    int getServerLoadIndex() const { return m_ServerLoadIndex; }

    // The nine packages with the installed versions from the key-value store.
    static std::vector<SDownloadData> makeDownloadList(const std::string& serverUrl);
    // The address of the game's page in the application store (a setting: VELORIN_STORE_URL).
    static std::string getStorePageUrl();

private:
    enum class EMessage { None, Maintenance, Update, DownloadError };

    void buildLayout();
    void seqOpeningDemo();
    void seqWallAdvertisement();
    void seqPushStart();
    void seqSvrStatus();
    void seqAppUpdate();
    void seqUserLogin();
    void seqDownload();
    void seqSvrLoad();
    void seqLoading();
    void seqTutoSkip();
    void seqSceneNext();
    // The request of one step of the tutorial skip (nothing for a step with nothing to ask).
    NetSend sendTutoSkip(int step);

    // One framed request step: sends (or waits to), then on its outcome goes to the next step or
    // shows the connection error and idles. True on the frame the request succeeded.
    bool runRequest(const std::function<bool()>& send);
    // Steps 0 and 1 of a check: the wait layer (shown after three seconds), then the request.
    bool framedRequest(const std::function<bool()>& send);
    void failRequest();
    void openMessage(EMessage kind, const std::string& key);
    void onMessageTap();
    void setStartMenuEnabled(bool enabled);

    int32_t m_ServerLoadIndex = 0;
    NetStep m_Request;
    ChargeLogSender m_PendingChargeLogs;
    KeptReportSender m_KeptReports;
    PurchaseRecovery m_PurchaseRecovery;
    EMessage m_Message = EMessage::None;
};

} // namespace velorin
