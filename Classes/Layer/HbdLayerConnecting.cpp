/*
 * Blocks the screen during a server request and drives its wait window through a small state
 * machine. Calls from outside, the delay timer and the player's tap mostly just set m_State;
 * update reads it on the next frame and builds the window or starts the close. showError is the
 * exception and changes the window at once. After a close the layer either removes itself or
 * replaces the whole scene with the title.
 */
#include "Layer/HbdLayerConnecting.h"

#include "Layer/StartWindow.h"
#include "System/HbdCommnUtility.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

constexpr float kWindowHeight = 300.0f;

std::string text(const char* key)
{
    return Localization::getInstance()->getString(key, "");
}

} // namespace

LayerConnecting* LayerConnecting::create(float delay, SceneMaker titleScene)
{
    auto* layer = new LayerConnecting();
    layer->m_TitleScene = std::move(titleScene);
    if (!layer->init(delay)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerConnecting::init(float delay)
{
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    if (delay > 0) {
        // With a delay the window waits for this timer; with 0 or less the state is already
        // StateShown and the first update builds it.
        runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                           engine::CallFunc::create([this] { showTimeCb(); })));
        m_State = StateDelay;
    } else {
        m_State = StateShown;
    }
    // Nothing below takes input while the request runs, even before anything shows.
    CmUtil::touchEnableThisOnly(this);
    return true;
}

void LayerConnecting::onEnter()
{
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

void LayerConnecting::onExit()
{
    unscheduleUpdate();
    engine::LayerColor::onExit();
}

void LayerConnecting::showTimeCb()
{
    // A finish or an error may have come during the delay. The late timer must not overwrite their
    // state, or the close or the error would be lost.
    if (m_State == StateDelay)
        m_State = StateShown;
}

void LayerConnecting::update(float)
{
    if (m_State == StateShown && !isWindowMade()) {
        makeWindow();
    } else if (m_State == StateClosing) {
        // The state is reset first so that close starts once; from then on m_Closing is what tells
        // isClosing that the layer is on its way out.
        m_State = StateIdle;
        close();
    }
}

void LayerConnecting::close()
{
    engine::Node* window = getChildByTag(kWindowTag);
    const bool toTitle = m_IsReturnTitle;
    auto leave = [this, toTitle, titleScene = m_TitleScene] {
        engine::RefPtr<LayerConnecting> keep(this);
        m_Closing = false;
        if (toTitle) {
            KPLOG("back to the title");
            if (engine::Scene* title = titleScene ? titleScene() : nullptr)
                engine::Director::getInstance()->replaceScene(title);
        } else {
            removeFromParentAndCleanup(true);
        }
    };
    // A request answered within the delay has no window to animate: with a delay of 2 s and an
    // answer after 0.5 s, the layer goes away without having shown anything.
    if (window == nullptr) {
        leave();
        return;
    }
    m_Closing = true;
    CmUtil::runClosePopupWindowAction(window, leave);
}

void LayerConnecting::makeWindow()
{
    // The block set in init is released because the listener below takes over. It claims and
    // swallows each touch that reaches it, but a lifted finger has an effect only in StateError.
    CmUtil::touchEnableThisOnlyRelease(this);
    m_WindowMade = -1;
    engine::Node* window = openStartWindow(this, kWindowHeight);
    const engine::Size size = window->getContentSize();
    m_Message = engine::Label::createWithSystemFont(text("inapp_connecting_msg"), CmUtil::kFont, 25);
    m_Message->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    m_Message->setPosition(40, size.height - 40);
    window->addChild(m_Message);
    m_Figure = addRunningHero(window);

    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) {
        if (m_State == StateError) {
            m_IsReturnTitle = true;
            m_State = StateClosing;
        }
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void LayerConnecting::finishLayer()
{
    if (isClosing())
        return;
    // The screen may ask for a new wait layer at once: this one no longer answers to tag 79.
    setTag(engine::Node::INVALID_TAG);
    m_State = StateClosing;
}

void LayerConnecting::showError()
{
    // Here the closing action is already running, so it is stopped and the window set back to full
    // size. A finish that update has not yet picked up needs no such repair: StateError simply
    // replaces StateClosing below.
    if (m_Closing) {
        // Finished just before: the close is cancelled so the error stays on screen.
        if (engine::Node* window = getChildByTag(kWindowTag)) {
            window->stopAllActions();
            window->setScale(1.0f);
        }
        m_Closing = false;
        m_IsReturnTitle = false;
    }
    if (!isWindowMade())
        makeWindow();
    // Must follow makeWindow, which creates the moving figure when the error arrives before the
    // window was shown.
    stopAnimation();
    if (m_Message != nullptr)
        m_Message->setString(text("inapp_connecting_error"));
    m_State = StateError;
}

void LayerConnecting::stopAnimation()
{
    if (m_Figure != nullptr)
        m_Figure->stopAllActions();
}

} // namespace velorin
