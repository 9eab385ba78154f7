/*
 * Builds a popup in which the player can send a prepared text to Twitter or Facebook. Creation
 * only stores the parameters; the first update after the layer enters the scene builds the window,
 * and both buttons live inside it. The post button hands the text to the platform with this layer
 * as listener, and the answer comes back through onSnsResult. That answer and the back button both
 * end in close(), where m_Closing lets one closing run start and makes later calls return.
 */
#include "Layer/HbdLayerSns.h"

#include "Layer/PopupLabel.h"
#include "Platform/PifPost.h"
#include "Platform/PlatformIF.h"
#include "System/Character/HbdNavigator.h"
#include "System/Dialog/HbdDialog.h"
#include "System/Dialog/HbdDialogBuilder.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdSound.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/Util.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Vector.h"

namespace velorin {

LayerSns* LayerSns::create(pif::ESnsKind kind, std::string& message, std::vector<std::function<void()>>& callbacks)
{
    // The message and the callback list are copied into the parameter struct here and again into
    // m_Para, so the caller's originals need not outlive this call. When init fails, the layer is
    // deleted directly, as it has not been handed to the autorelease pool yet.
    auto* layer = new LayerSns();
    if (!layer->init(SSnsLayerPara{kind, message, callbacks})) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

std::string LayerSns::getPostText(const std::string& message)
{
    return Util::getInstance()->changeCode(message, "<br>", "\n");
}

// Leaves the window unbuilt: setting m_BuildState to 1 asks the first update to do it.
bool LayerSns::init(const SSnsLayerPara& para)
{
    if (!initWithColor(CmUtil::getLayerGrayoutColor()))
        return false;
    m_Para = para;
    m_BuildState = 1;
    velorinengine::VleManager::getInstance()->loadTexture("ui_quest");
    CmUtil::touchEnableThisOnly(this);
    return true;
}

void LayerSns::onEnter()
{
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

void LayerSns::onExit()
{
    unscheduleUpdate();
    // Done on leaving the scene rather than in close(), so it also covers a layer that its parent
    // removes without the closing animation. The cast picks the listener base, whose address can
    // differ from the layer's own under multiple inheritance.
    pif::PifPost::release(static_cast<pif::SnsListener*>(this));
    engine::LayerColor::onExit();
}

void LayerSns::update(float dt)
{
    engine::LayerColor::update(dt);
    // The state goes to 2 before the build, so seqInitialize runs once even though update keeps
    // being called every frame.
    if (m_BuildState == 1) {
        m_BuildState = 2;
        seqInitialize();
    }
}

// The window must come first: the title bar, the message picture, the face and both menus are its
// children, and the later steps find their parents by tag. A missing piece leaves out only what
// would sit on it.
void LayerSns::seqInitialize()
{
    auto* flash = FlashConvert::getInstance();
    const SSwfLayout windowRecord{"commn_window_07", 20, 245, 0, 1, 1, kWindowTag};
    flash->addSwfLayout(&windowRecord, 1, this);
    engine::Node* window = getChildByTag(kWindowTag);
    if (window == nullptr)
        return;

    const bool twitter = m_Para.kind == pif::ESnsKind_Twitter;
    SSwfLayout pieces[] = {
        {"commn_subscr_titlebg_00.png", 30, 260, 0, 1, 1, kTitleTag},
        {twitter ? "quest_twposttitl.png" : "quest_fbposttitl.png", 130, 320, 0, 1, 1, 0},
        {"quest_fbpostwin.png", 40, 480, 0, 1, 1, kMessageTag},
    };
    flash->addSwfLayoutPut(pieces, 3, window);
    if (engine::Node* title = window->getChildByTag(kTitleTag)) {
        // Anchor (0, 0.5) puts the left edge of the text at x 20 and centres it vertically 5 above
        // the middle of the title bar, so a bar 50 high gives y 30.
        engine::Label* label =
            addPopupLabel(title, popupText(twitter ? "title_post_twitter" : "title_post_facebook"), 25,
                          engine::Vec2(0.0f, 0.5f), engine::Vec2(20, title->getContentSize().height / 2 + 5));
        label->setTextColor(engine::Color4B::BLACK);
    }
    if (const auto* people = velorinengine::VleIF::getInstance()->getPeopleInfo(1)) {
        // The guide's face picture, not the whole figure.
        Navigator* guide = Navigator::create(*people, CharDirDown);
        engine::Sprite* face = guide != nullptr ? CmUtil::getSprite(guide->getFaceFileName(FaceNormal)) : nullptr;
        if (face != nullptr) {
            SSwfLayout place{"", 270, 415, 0, 1, 1, 0};
            flash->addSwfSpritePut(&place, face, 1, window);
        }
    }
    if (engine::Node* messagePicture = window->getChildByTag(kMessageTag)) {
        SDialogInfo info;
        // The window shows the stored message as it is, with its "<br>" marks; only the posted
        // text goes through getPostText.
        DialogBuilder::getInstance()->makeTextOnly(info, m_Para.message, engine::Vec2(10, 104), engine::Size(640, 1136),
                                                   nullptr, CmUtil::kFont, 25);
        if (Dialog* text = Dialog::create(info, kTextDialogTag))
            messagePicture->addChild(text, 0, kTextDialogTag);
    }
    SSwfLayout post{"quest_button_fbpost", 240, 730, 0, 1, 1, 0, [this](engine::Ref* s) { actionBtnCb(s); }};
    if (engine::Menu* menu = flash->addSwfLayoutMenuSwitchPut(&post, 1, window, 0, true))
        menu->setTag(kPostMenuTag);
    SSwfLayout back{"commn_button_back", 446, 260, 0, 1, 1, 0, [this](engine::Ref* s) { backBtnCb(s); }};
    if (engine::Menu* menu = flash->addSwfLayoutMenuSwitchPut(&back, 1, window, 0, false))
        menu->setTag(kBackMenuTag);
    CmUtil::runOpenPopupWindowAction(window, nullptr, nullptr);
}

void LayerSns::actionBtnCb(engine::Ref* sender)
{
    // Once closing has begun, no new post may start, since the layer is about to leave the scene.
    if (m_Closing)
        return;
    CmUtil::buttonLockFree(sender, 0.5f);
    playSe(SoundSeDecide);
    // A refused post (another one pending) gets no answer; back still closes the popup.
    pif::PlatformIF::sendSns(m_Para.kind, getPostText(m_Para.message), this, nullptr, engine::Size(240, 320));
}

void LayerSns::backBtnCb(engine::Ref* sender)
{
    // Before the first update there is no window to close, so the touch is dropped without a sound
    // or a locked button.
    if (m_Closing || getChildByTag(kWindowTag) == nullptr)
        return;
    CmUtil::buttonLock(dynamic_cast<engine::MenuItem*>(sender));
    playSe(SoundSeCancel);
    close();
}

void LayerSns::onSnsResult(pif::ESnsRespons /*respons*/)
{
    // Success, failure and cancellation alike close the popup.
    close();
}

void LayerSns::close()
{
    engine::Node* window = getChildByTag(kWindowTag);
    if (m_Closing || window == nullptr)
        return;
    // Once: a post answered while the back button's close runs must not close it again.
    m_Closing = true;
    // Copied out so that the closing lambda carries its own callback. An empty list gives an empty
    // function, which the check in the lambda skips.
    const std::function<void()> closed = m_Para.callbacks.empty() ? nullptr : m_Para.callbacks.front();
    CmUtil::runClosePopupWindowAction(window, [this, closed] {
        // The callback may itself remove this layer, and the removal below may drop the last
        // reference; keep holds the layer until the lambda ends.
        engine::RefPtr<LayerSns> keep(this);
        if (closed)
            closed();
        removeFromParentAndCleanup(true);
    });
}

} // namespace velorin
