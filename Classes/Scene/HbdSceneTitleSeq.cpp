/*
 * Carries out the steps of the title's start sequence, one frame at a time. The methods branch on
 * m_SeqStep: requests are polled through the shared m_Request until they succeed, and a failure
 * shows the connection error and parks the step at -1. The order matters: log-in and clock come
 * before undelivered reports and purchases, these before the downloads, and the downloads before
 * the player's data is loaded. The last sequence turns the loaded state into a route and replaces
 * the scene.
 */
#include "Scene/HbdSceneTitle.h"
#include "Scene/SceneFactory.h"

#include "Layer/HbdLayerLoading.h"
#include "Platform/PlatformIF.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/Network/HbdNetCom.h"
#include "System/Network/HbdNetTime.h"
#include "System/Network/HbdStartLoads.h"
#include "System/TitleRoute.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "Utility/kputil/Util.h"
#include "Utility/kputil/XmlEditor.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

namespace velorin {

namespace {

constexpr float kConnectingDelay = 3.0f;
constexpr float kLoadConnectingDelay = 1.0f;
constexpr int kDebugForcedDownload = 2;
constexpr int kDebugTutorialSkip = 7;

// Pictures of the title and the download window that no later screen shows.
const char* const kTitleTextures[] = {
    "img_title_bg.png",  "img_title_button_gstart_off.png", "img_title_button_gstart_on.png", "img_hero_seq1.png",
    "img_hero_seq2.png", "img_download_bar_bg.png",         "img_download_bar_body.png",
};

Playdata* pd()
{
    return Playdata::getInstance();
}

NetCom* net()
{
    return NetCom::getInstance();
}

} // namespace

// Call it once per frame with the same request. False means either still waiting or failed; after
// a failure the step is already -1, so callers need no error branch of their own.
bool SceneTitle::runRequest(const std::function<bool()>& send)
{
    switch (m_Request.step(send)) {
    case NetOutcome::Waiting: return false;
    case NetOutcome::Ok: return true;
    case NetOutcome::Failed: failRequest(); return false;
    }
    return false;
}

bool SceneTitle::framedRequest(const std::function<bool()>& send)
{
    // The wait layer is started once, on step 0; moving to step 1 keeps later frames from starting
    // it again. Callers must route both steps here.
    if (m_SeqStep == 0) {
        startConnecting(kConnectingDelay);
        m_SeqStep = 1;
    }
    return runRequest(send);
}

void SceneTitle::failRequest()
{
    errorConnecting();
    // None of the request sequences has a case for -1, so the failed request is not sent again on
    // the next frame.
    m_SeqStep = -1;
}

void SceneTitle::seqOpeningDemo()
{
    if (m_SeqStep != 0)
        return;
    if (engine::Node* picture = getChildByTag(kTitlePictureTag))
        picture->setVisible(true);
    if (engine::Node* version = getChildByTag(kVersionLabelTag))
        version->setVisible(true);
    // A player who has not finished the first tutorial skips SeqWallAdvertisement; both ways show
    // the start menu and end in SeqPushStart.
    if (!isFirstTutorialDone()) {
        if (engine::Node* menu = getChildByTag(kStartMenuTag))
            menu->setVisible(true);
        setSequence(SeqPushStart);
    } else {
        setSequence(SeqWallAdvertisement);
    }
}

void SceneTitle::seqWallAdvertisement()
{
    if (engine::Node* menu = getChildByTag(kStartMenuTag))
        menu->setVisible(true);
    setSequence(SeqPushStart);
}

void SceneTitle::seqPushStart()
{
    if (m_SeqStep != 0)
        return;
    // This sequence is entered again after an update message, and the test keeps music that is
    // already playing from starting over.
    if (Sound::getInstance()->getPlayingBgm() != SoundBgmTitle)
        Sound::getInstance()->playBgm(SoundBgmTitle);
    m_SeqStep = -1;
}

void SceneTitle::seqSvrStatus()
{
    switch (m_SeqStep) {
    case 0:
    case 1:
        if (framedRequest([] { return net()->getCmServerStatus(); })) {
            finishConnecting();
            m_SeqStep = 2;
        }
        break;
    case 2:
        // Step 2 waits until the wait layer is gone, so the maintenance window does not open
        // together with it.
        if (existConnectingLayer())
            break;
        if (net()->getIsServerMainte()) {
            m_SeqStep = -1;
            openMessage(EMessage::Maintenance, "inapp_svr_mainte_msg");
        } else {
            setSequence(SeqAppUpdate);
        }
        break;
    default: break;
    }
}

void SceneTitle::seqAppUpdate()
{
    switch (m_SeqStep) {
    case 0:
    case 1:
        if (!framedRequest([] { return net()->getCmVersion(); }))
            break;
        finishConnecting();
        // The versions are compared as text for equality, not for order: 1.2 and 1.2.0 count as
        // different and lead to the update message.
        if (pif::PlatformIF::getAppVersion() == net()->getAppNewVersion()) {
            m_SeqStep = 2;
        } else {
            m_SeqStep = -1;
            openMessage(EMessage::Update, "inapp_app_update_msg_android");
        }
        break;
    case 2:
        if (!existConnectingLayer())
            setSequence(SeqUserLogin);
        break;
    default: break;
    }
}

void SceneTitle::seqUserLogin()
{
    switch (m_SeqStep) {
    // One wait layer spans the log-in, the server date and the undelivered items: it starts here
    // and is finished at the end of step 3.
    case 0:
    case 1:
        if (framedRequest([] { return net()->tryUserLogin(); })) {
            KPLOG("logged in as device %s", kplog::masked(pd()->getUserUUID()).c_str());
            m_SeqStep = 2;
        }
        break;
    case 2:
        // Plain runRequest, because the wait layer of the log-in is still up and must not be
        // started twice.
        if (runRequest([] { return net()->getCmDateTime(); })) {
            // A date that gives no time would leave the server clock stopped for the whole run.
            const time_t seconds = Util::getInstance()->getLocalTimeSec(net()->getServerDate());
            // The clock takes a 32-bit value, so the time must lie between 1 and 2147483647 before
            // the cast below; a value outside is handled like a failed request.
            if (seconds <= 0 || seconds > INT32_MAX) {
                KPLOG("the server date \"%s\" gives no time", net()->getServerDate().c_str());
                failRequest();
                break;
            }
            pd()->setTimerVisible(true);
            NetTime::getInstance()->startTime(static_cast<int32_t>(seconds));
            m_SeqStep = 3;
        }
        break;
    case 3: {
        // What an earlier run could not deliver goes out here, after the log-in and before the
        // loads, so they read the credited state: the kept quest report, the gem purchases whose
        // charge log the server has not yet accepted (oldest first), then the store's purchases.
        const NetOutcome reports = m_KeptReports.step();
        if (reports == NetOutcome::Failed)
            failRequest();
        // Covers waiting and failure alike, so the next sender does not start before this one is
        // done. While a later sender waits, this one is asked again on each frame and has to keep
        // answering Ok.
        if (reports != NetOutcome::Ok)
            break;
        const NetOutcome outcome = m_PendingChargeLogs.step();
        if (outcome == NetOutcome::Failed)
            failRequest();
        if (outcome != NetOutcome::Ok)
            break;
        // Then the purchases the store charged that no run credited or consumed.
        const NetOutcome recovered = m_PurchaseRecovery.step();
        if (recovered == NetOutcome::Failed)
            failRequest();
        if (recovered != NetOutcome::Ok)
            break;
        finishConnecting();
        m_SeqStep = 4;
        break;
    }
    case 4:
        if (!existConnectingLayer())
            setSequence(SeqDownload);
        break;
    default: break;
    }
}

void SceneTitle::seqDownload()
{
    switch (m_SeqStep) {
    case 0: {
        engine::UserDefault& store = engine::UserDefault::shared();
        const std::vector<SDownloadData> list = makeDownloadList(net()->getServerUrl());
        if (pd()->getDebugFlag(kDebugForcedDownload)) {
            // The refresh mark is written out at once, so the forced download is still due if the
            // application ends before it finishes.
            store.setBool(LayerDownload::kRefreshKey, true);
            store.flush();
        } else {
            // A store without the mark counts as needing a refresh, which is the case on a first
            // start.
            const bool refresh = store.getBool(LayerDownload::kRefreshKey, true);
            bool current = true;
            // One outdated package is enough to open the download for the full list; after the
            // first such package the remaining ones are not tested.
            for (const SDownloadData& package : list)
                current = current && isPackageCurrent(package, refresh, net()->getPackageVersion());
            if (current) {
                KPLOG("every package is current");
                setSequence(SeqSvrLoad);
                break;
            }
        }
        LayerDownload* layer = LayerDownload::create(list);
        if (layer == nullptr) {
            // Without its window the download cannot run: the player learns it here.
            m_SeqStep = -1;
            openMessage(EMessage::DownloadError, "inapp_download_error");
            break;
        }
        addChild(layer, 4, kDownloadLayerTag);
        m_SeqStep = 1;
        break;
    }
    case 1: {
        auto* layer = dynamic_cast<LayerDownload*>(getChildByTag(kDownloadLayerTag));
        if (layer == nullptr || !layer->getIsFinish())
            break;
        // Read anew from the packages just installed.
        Localization::deleteInstance();
        // These instances hold what was read before the download; deleting them makes the next use
        // create new ones.
        XmlEditor::deleteInstance();
        velorinengine::VleIF::deleteInstance();
        engine::TextureCache::getInstance()->removeUnusedTextures();
        layer->removeFromParentAndCleanup(true);
        setSequence(SeqSvrLoad);
        break;
    }
    default: break;
    }
}

void SceneTitle::seqSvrLoad()
{
    switch (m_SeqStep) {
    case 0:
        // The player data is emptied before the first load, so nothing from an earlier run of this
        // sequence mixes with what the loads bring.
        pd()->resetData();
        startConnecting(kLoadConnectingDelay);
        m_ServerLoadIndex = 0;
        m_SeqStep = 1;
        [[fallthrough]];
    case 1: {
        // The index counts finished loads: with a count of 17, loads 0 to 16 are sent and 17 ends
        // the step.
        if (m_ServerLoadIndex >= kStartLoadCount) {
            finishConnecting();
            m_SeqStep = 3;
            break;
        }
        const SStartLoad& load = startLoads()[static_cast<size_t>(m_ServerLoadIndex)];
        // The loads run one after another. The index moves on success alone, so a waiting load is
        // polled again on the next frame.
        if (runRequest([&load] { return load.send(*net(), *pd()); }))
            ++m_ServerLoadIndex;
        break;
    }
    case 3:
        if (existConnectingLayer())
            break;
        // The debug skip needs both its flag and a player who has not completed tutorial step 1;
        // otherwise the flag has no effect.
        setSequence(pd()->getDebugFlag(kDebugTutorialSkip) && !pd()->isCompTutorial(1) ? SeqTutoSkip : SeqLoading);
        break;
    default: break;
    }
}

void SceneTitle::seqLoading()
{
    switch (m_SeqStep) {
    case 0:
        // With tutorial step 10 done, the loading screen prepares the menus. Before that, two
        // texture sheets are loaded right here and the next scene follows without one.
        if (pd()->isCompTutorial(10)) {
            if (LayerLoading* layer = LayerLoading::create(LoadingKindMenu, 0)) {
                addChild(layer, 5, kLoadingLayerTag);
                m_SeqStep = 1;
                break;
            }
            KPLOG("no loading screen: the sheets load as the screens need them");
        } else {
            velorinengine::VleManager::getInstance()->loadTexture("ui_tutorial");
            velorinengine::VleManager::getInstance()->loadTexture("ui_quest");
        }
        setSequence(SeqSceneNext);
        break;
    case 1: {
        auto* layer = dynamic_cast<LayerLoading*>(getChildByTag(kLoadingLayerTag));
        if (layer != nullptr && layer->getIsFinish())
            setSequence(SeqSceneNext);
        break;
    }
    default: break;
    }
}

void SceneTitle::seqSceneNext()
{
    if (m_SeqStep != 0)
        return;
    // Set before the work, so the route is applied and the scene replaced once.
    m_SeqStep = -1;
    for (const char* texture : kTitleTextures)
        engine::TextureCache::getInstance()->removeTextureForKey(texture);
    STitleRoute route = titleRouteFor(*pd());
    // Applied to the player data before the scene is built, so the scene's construction already
    // meets the routed state.
    applyTitleRoute(route, *pd());
    const ECmMenu menu = route.screen == EScreen::Prologue ? CmMenuCommonWindow : CmMenuMenu;
    engine::Scene* next = SceneFactory::create(route.screen, menu, false);
    if (next == nullptr) {
        // If the routed screen cannot be built, home takes its place. The route is overwritten and
        // applied too, so the player data and the log below match the screen that is shown.
        route = titleRouteHome();
        applyTitleRoute(route, *pd());
        next = SceneFactory::create(route.screen, CmMenuMenu, false);
    }
    KPLOG("to %s", SceneFactory::nameOf(route.screen).c_str());
    replaceWithScene(next);
}

} // namespace velorin
