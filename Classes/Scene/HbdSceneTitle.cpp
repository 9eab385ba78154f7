/*
 * Builds the title screen and dispatches its start sequence: update() calls one method per frame
 * according to m_Sequence, and a press of the start button moves the idle screen on to the server
 * checks. The layout is created hidden and shown by the opening sequences. Messages take over the
 * touches, and m_Message remembers which kind is open, so that the closing tap either returns to
 * the start screen or ends the application.
 */
#include "Scene/HbdSceneTitle.h"

#include "Layer/StartWindow.h"
#include "Platform/PlatformIF.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdSound.h"
#include "System/ResourcePackages.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/UserDefault.h"

#include <cstdlib>

namespace velorin {

namespace {

constexpr const char* kDefaultStorePageUrl = "https://play.google.com/store/apps/details?id=com.example.velorin";
constexpr float kMessageWindowHeight = 150.0f;

} // namespace

engine::Scene* SceneTitle::createScene(ECmMenu menu, bool fade)
{
    SceneTitle* screen = create();
    return screen != nullptr ? screen->createSceneBase(menu, fade) : nullptr;
}

// A failed init() is answered by deleting the object here, before autorelease(); a successful one
// hands it to the pool, so callers must not delete it.
SceneTitle* SceneTitle::create()
{
    auto* screen = new SceneTitle();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

std::string SceneTitle::getStorePageUrl()
{
    // An unset variable and one set to nothing both fall back to the built-in address.
    const char* url = std::getenv("VELORIN_STORE_URL");
    return url != nullptr && *url != '\0' ? url : kDefaultStorePageUrl;
}

std::vector<SDownloadData> SceneTitle::makeDownloadList(const std::string& serverUrl)
{
    std::vector<SDownloadData> list;
    for (const char* package : kResourcePackages) {
        SDownloadData data;
        // The installed version is stored under the package's own name; a package with no stored
        // version counts as version 0.
        data.version = engine::UserDefault::shared().getInteger(package, 0);
        data.url = serverUrl + "/public/package/" + package;
        data.folder = "Package";
        data.fileName = package;
        data.unzip = true;
        list.push_back(data);
    }
    return list;
}

bool SceneTitle::init()
{
    if (!SceneBase::init())
        return false;
    setSequence(SeqStart);
    buildLayout();
    return true;
}

// Picture, start menu and version label start out invisible. The opening sequences find them by
// tag and show them, so the tags must match on both sides.
void SceneTitle::buildLayout()
{
    FlashConvert* flash = FlashConvert::getInstance();
    const SSwfLayout picture{"img_title_bg", 0, 0, 0, 1, 1, kTitlePictureTag, {}};
    flash->addSwfLayout(&picture, 1, this);
    if (engine::Node* node = getChildByTag(kTitlePictureTag))
        node->setVisible(false);

    const SSwfLayout start{"img_title_button_gstart",
                           100,
                           790,
                           1,
                           1,
                           1,
                           kStartMenuTag,
                           [this](engine::Ref* sender) { startButtonCb(sender); }};
    if (engine::Menu* menu = flash->addSwfLayoutMenuSwitch(&start, 1, this, 1, true))
        menu->setVisible(false);

    engine::Label* version =
        engine::Label::createWithSystemFont("Ver." + pif::PlatformIF::getAppVersion(), CmUtil::kFont, 25);
    version->setColor(engine::Color3B::WHITE);
    // Anchored at its upper left corner, so the position below gives that corner and longer
    // version texts grow to the right.
    version->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    version->setPosition(20, 1116);
    version->setVisible(false);
    addChild(version, 1, kVersionLabelTag);
}

void SceneTitle::onEnter()
{
    SceneBase::onEnter();
    scheduleUpdate();
}

void SceneTitle::onExit()
{
    unscheduleUpdate();
    SceneBase::onExit();
}

void SceneTitle::update(float dt)
{
    SceneBase::update(dt);
    switch (m_Sequence) {
    // SeqStart lasts a single update. The order of the enum values is not the running order:
    // SeqSvrStatus is 5 but comes before SeqAppUpdate, which is 4.
    case SeqStart: setSequence(SeqOpeningDemo); break;
    case SeqOpeningDemo: seqOpeningDemo(); break;
    case SeqWallAdvertisement: seqWallAdvertisement(); break;
    case SeqPushStart: seqPushStart(); break;
    case SeqSvrStatus: seqSvrStatus(); break;
    case SeqAppUpdate: seqAppUpdate(); break;
    case SeqUserLogin: seqUserLogin(); break;
    case SeqDownload: seqDownload(); break;
    case SeqSvrLoad: seqSvrLoad(); break;
    case SeqLoading: seqLoading(); break;
    case SeqTutoSkip: seqTutoSkip(); break;
    case SeqSceneNext: seqSceneNext(); break;
    default: break;
    }
}

void SceneTitle::startButtonCb(engine::Ref* sender)
{
    // Only the idle start screen starts the checks; a press during them changes nothing.
    if (m_Sequence != SeqPushStart)
        return;
    playSe(SoundSeStart);
    // The lock is released after three seconds; the test of m_Sequence above covers presses after
    // that.
    CmUtil::buttonLockFree(sender, 3.0f);
    setSequence(SeqSvrStatus);
}

void SceneTitle::setStartMenuEnabled(bool enabled)
{
    if (auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(kStartMenuTag)))
        menu->setEnabled(enabled);
}

void SceneTitle::openMessage(EMessage kind, const std::string& key)
{
    // Kept for onMessageTap(), which decides by it what closing the window does.
    m_Message = kind;
    setStartMenuEnabled(false);
    engine::Node* window = openStartWindow(this, kMessageWindowHeight, 10);
    const engine::Size size = window->getContentSize();
    engine::Label* label =
        engine::Label::createWithSystemFont(Localization::getInstance()->getString(key), CmUtil::kFont, 25,
                                            engine::Size(size.width, 0), engine::TextHAlignment::LEFT);
    label->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    label->setPosition(40, size.height - 30);
    window->addChild(label);

    // On the window, so it goes with it.
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch: without it onTouchEnded would not be called, and swallowing
    // would not keep the touch from what lies below.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { onMessageTap(); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, window);
}

void SceneTitle::onMessageTap()
{
    setStartMenuEnabled(true);
    engine::Node* window = getChildByTag(kMessageWindowTag);
    if (window == nullptr || m_Message == EMessage::None)
        return;
    const EMessage kind = m_Message;
    // Cleared before the closing animation starts, so a second tap during it stops at the test
    // above. The callback therefore works with the copy in kind.
    m_Message = EMessage::None;
    playSe(SoundSeDecide);
    CmUtil::runClosePopupWindowAction(window, [this, window, kind] {
        window->removeFromParentAndCleanup(true);
        // After an update message the start screen idles again behind the store page, ready for
        // another try. Maintenance and a failed download end the application.
        if (kind == EMessage::Update) {
            setSequence(SeqPushStart);
            pif::PlatformIF::showBrowser(getStorePageUrl());
        } else {
            engine::Director::getInstance()->end();
        }
    });
}

} // namespace velorin
