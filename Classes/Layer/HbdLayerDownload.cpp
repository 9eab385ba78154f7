/*
 * Runs the package downloads as a state machine that update steps once a frame. The downloading
 * state walks m_DownloadIndex over the packages, passes over current ones and marks the stored
 * ones in m_Fetched; the unzip state then walks m_UnpackIndex over the same list and installs from
 * those marks. Both indices feed the progress display, so an advance of either is followed by
 * updateDownloadPercent. The ending state closes the window and reports the finish, or ends the
 * game if a tap on the error asked for it.
 */
#include "Layer/HbdLayerDownload.h"

#include "Layer/StartWindow.h"
#include "Platform/PlatformIF.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdSceneBaseTypes.h"
#include "System/Network/HbdNetCom.h"
#include "System/PackageInstall.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/Label.h"
#include "engine/LoadingBar.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"

#include <filesystem>

namespace velorin {

namespace {

engine::Label* makeLabel(const std::string& text, const engine::Vec2& anchor, float x, float y)
{
    engine::Label* label = engine::Label::createWithSystemFont(text, CmUtil::kFont, 25);
    label->setAnchorPoint(anchor);
    label->setPosition(x, y);
    return label;
}

} // namespace

bool isPackageCurrent(const SDownloadData& package, bool refresh, int serverVersion)
{
    // The versions are compared for equality, not order: 5 installed against 4 on the server is
    // not current. The test for 0 keeps a package that was never installed from matching a server
    // version of 0.
    return !refresh && package.version != 0 && package.version == serverVersion;
}

LayerDownload* LayerDownload::create(const std::vector<SDownloadData>& packages)
{
    auto* layer = new LayerDownload();
    if (!layer->init(packages)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerDownload::init(const std::vector<SDownloadData>& packages)
{
    if (!initWithColor(CmUtil::getLayerGrayoutColor()))
        return false;
    if (!packages.empty()) {
        m_Packages = packages;
        // One flag per package under the same index, false until that package's file has been
        // written.
        m_Fetched.assign(packages.size(), false);
        buildWindow();
        m_State = StateDownloading;
        // The labels must exist by now. This also replaces the count label's first text: with 3
        // packages it goes from 0/3 to 0/6, as each package counts two steps.
        updateDownloadPercent();
    }
    return true;
}

void LayerDownload::buildWindow()
{
    m_Window = openStartWindow(this, 300);
    const engine::Size size = m_Window->getContentSize();
    m_MessageLabel =
        makeLabel(Localization::getInstance()->getString("inapp_download_msg"), {0.0f, 1.0f}, 40, size.height - 40);
    m_Window->addChild(m_MessageLabel);
    m_PercentLabel = makeLabel("0%", {1.0f, 0.5f}, size.width - 20, 40);
    m_Window->addChild(m_PercentLabel);
    m_CountLabel = makeLabel("0/" + std::to_string(m_Packages.size()), {0.0f, 0.5f}, 40, 80);
    m_Window->addChild(m_CountLabel);

    m_Hero = addRunningHero(m_Window);

    engine::Sprite* barBack = engine::Sprite::create("img_download_bar_bg.png");
    // Without the background picture an empty sprite takes its place, so the bar still has a
    // parent to hang on.
    if (barBack == nullptr)
        barBack = engine::Sprite::create();
    barBack->setPosition(size.width * 0.5f, 40);
    m_Window->addChild(barBack);
    m_Bar = engine::LoadingBar::create("img_download_bar_body.png", 0);
    const engine::Size backSize = barBack->getContentSize();
    m_Bar->setPosition(backSize.width * 0.5f, backSize.height * 0.5f);
    barBack->addChild(m_Bar);

    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch; together with swallowing, this keeps it from whatever lies
    // behind the layer and lets onTouchEnded follow.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) {
        // A tap counts in the error state alone. The quit flag is what makes seqEnding end the
        // game instead of closing the window, and leaving StateError makes a second tap do
        // nothing.
        if (m_State == StateError) {
            m_QuitRequested = true;
            m_State = StateEnding;
        }
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void LayerDownload::onEnter()
{
    engine::LayerColor::onEnter();
    // update drives every state, so nothing is fetched until the layer has entered a scene.
    scheduleUpdate();
}

void LayerDownload::onExit()
{
    unscheduleUpdate();
    engine::LayerColor::onExit();
}

void LayerDownload::update(float dt)
{
    engine::LayerColor::update(dt);
    // One step of one state per frame. StateIdle and StateError have no step, so an error stays on
    // screen until the tap changes the state.
    switch (m_State) {
    case StateDownloading: seqDownloading(); break;
    case StateUnzip: seqUnzip(); break;
    case StateEnding: seqEnding(); break;
    default: break;
    }
}

std::string LayerDownload::packageFolder(const SDownloadData& package) const
{
    const std::string root = pif::PlatformIF::getFilePath();
    return package.folder.empty() ? root : root + "/" + package.folder;
}

void LayerDownload::seqDownloading()
{
    NetCom* net = NetCom::getInstance();
    if (m_DownloadIndex >= static_cast<int>(m_Packages.size())) {
        m_State = StateUnzip;
        return;
    }
    const size_t index = static_cast<size_t>(m_DownloadIndex);
    const SDownloadData& package = m_Packages[index];
    // The version is checked only before the request goes out; once it is sent, later frames carry
    // on with it. A missing refresh key reads as true, so a device without one fetches every
    // package. Passing over a current package uses up the frame, and the next package follows in
    // the next one.
    if (!m_Fetch.isSent() &&
        isPackageCurrent(package, engine::UserDefault::shared().getBool(kRefreshKey, true), net->getPackageVersion())) {
        KPLOG("package %s is current", package.fileName.c_str());
        ++m_DownloadIndex;
        updateDownloadPercent();
        return;
    }
    // While the answer is pending the index stays put, so the next frame steps the same package
    // again.
    const NetOutcome outcome = m_Fetch.step([&] { return net->getDownloadFile(package.url); });
    if (outcome == NetOutcome::Waiting)
        return;
    // Any outcome but Ok becomes an empty buffer, so a failed request and an empty answer end in
    // the same error branch below.
    const std::vector<uint8_t> bytes = outcome == NetOutcome::Ok ? net->getDownloadData() : std::vector<uint8_t>();
    const std::string folder = package.folder.empty() ? std::string(".") : package.folder;
    KPLOG("package %s: %zu bytes", package.fileName.c_str(), bytes.size());
    if (bytes.empty() ||
        !pif::PlatformIF::writeFile(folder, package.fileName, bytes.data(), static_cast<unsigned>(bytes.size()))) {
        showError();
        return;
    }
    // Marked only once the file is written, because seqUnzip takes this flag as proof that there
    // is an archive to install.
    m_Fetched[index] = true;
    ++m_DownloadIndex;
    updateDownloadPercent();
}

void LayerDownload::seqUnzip()
{
    engine::UserDefault& store = engine::UserDefault::shared();
    if (m_UnpackIndex >= static_cast<int>(m_Packages.size())) {
        // Reached only after all packages went through without an error, so from now on
        // isPackageCurrent may go by the stored versions again.
        store.setBool(kRefreshKey, false);
        store.flush();
        m_State = StateEnding;
        return;
    }
    const size_t index = static_cast<size_t>(m_UnpackIndex);
    const SDownloadData& package = m_Packages[index];
    // A package that was not fetched, or is not to be unpacked, still counts as a step; otherwise
    // the progress would stop short of 100%.
    if (!package.unzip || !m_Fetched[index]) {
        ++m_UnpackIndex;
        updateDownloadPercent();
        return;
    }
    const std::string path = packageFolder(package);
    KPLOG("installing %s into %s", package.fileName.c_str(), path.c_str());
    const bool installed = !path.empty() && PackageInstall::install(path, package.fileName);
    // The archive's deletion is requested before the result is looked at, so it happens for a
    // failed install too.
    pif::PlatformIF::deleteFile(package.folder, package.fileName);
    if (!installed) {
        showError();
        return;
    }
    // Stored and flushed per package, so a stop during a later package does not lose the version
    // of this one.
    store.setInteger(package.fileName, NetCom::getInstance()->getPackageVersion());
    store.flush();
    ++m_UnpackIndex;
    updateDownloadPercent();
}

void LayerDownload::seqEnding()
{
    if (m_QuitRequested) {
        m_State = StateIdle;
        engine::Director::getInstance()->end();
        return;
    }
    // Idle is set before the closing action starts; otherwise the next frame would start it again.
    // m_Finished turns true only when that action has ended.
    m_State = StateIdle;
    if (m_Window == nullptr) {
        m_Finished = true;
        return;
    }
    CmUtil::runClosePopupWindowAction(m_Window, [this] { m_Finished = true; });
}

void LayerDownload::updateDownloadPercent()
{
    const int total = getStepsTotal();
    const int done = getStepsDone();
    // With 3 packages fetched and one of them unpacked, 4 of 6 steps give 66.67, shown as 66
    // because the cast cuts off the fraction. A total of 0 gives 0 instead of a division by zero.
    m_Percent = total > 0 ? static_cast<float>(done) / static_cast<float>(total) * 100.0f : 0.0f;
    const int shown = m_Percent > 100.0f ? 100 : static_cast<int>(m_Percent);
    if (m_PercentLabel != nullptr)
        m_PercentLabel->setString(std::to_string(shown) + "%");
    if (m_Bar != nullptr)
        m_Bar->setPercent(static_cast<float>(shown));
    if (m_CountLabel != nullptr)
        m_CountLabel->setString(std::to_string(done) + "/" + std::to_string(total));
}

void LayerDownload::showError()
{
    engine::UserDefault& store = engine::UserDefault::shared();
    // Flushed at once, because the tap that follows ends the game. While the key is true
    // isPackageCurrent refuses every package, so the next run fetches them all again.
    store.setBool(kRefreshKey, true);
    store.flush();
    if (m_MessageLabel != nullptr)
        m_MessageLabel->setString(Localization::getInstance()->getString("inapp_download_error"));
    if (m_Hero != nullptr)
        m_Hero->stopAllActions();
    m_State = StateError;
}

} // namespace velorin
