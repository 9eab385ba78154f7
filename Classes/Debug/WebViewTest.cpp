/*
 * Opens a web view over a framed window and takes care that it is destroyed exactly once. The view
 * is created in init() and may end by a page message, by BACK or with the layer itself; all three
 * paths go through closeWebView().
 */
#include "Debug/WebViewTest.h"

#include "Debug/DebugWidgets.h"
#include "Platform/WebViewEx.h"
#include "System/Network/HbdNetCom.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

#include <cstdlib>

namespace velorin {

std::string WebViewTestScene::testPageUrl()
{
    const char* setting = std::getenv("VELORIN_WEBVIEW_TEST_URL");
    // A variable that is set but empty counts as not set.
    if (setting != nullptr && *setting != '\0')
        return setting;
    return NetCom::getInstance()->getServerUrl() + "/public/webviewtest/";
}

engine::Scene* WebViewTestScene::createScene()
{
    engine::Scene* scene = engine::Scene::create();
    // If the layer cannot be created, the caller still gets a scene, but an empty one.
    if (WebViewTestScene* layer = create())
        scene->addChild(layer);
    return scene;
}

WebViewTestScene* WebViewTestScene::create()
{
    return debugtools::createLayer<WebViewTestScene>();
}

WebViewTestScene::~WebViewTestScene()
{
    closeWebView();
}

bool WebViewTestScene::init()
{
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    if (!initWithColor(engine::Color4B::WHITE, window.width, window.height))
        return false;
    engine::Size frameSize;
    if (engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("commn_window_07.png")) {
        frame->setPosition(engine::Vec2(window.width / 2, window.height / 2));
        addChild(frame, 0, kFrameTag);
        frameSize = frame->getContentSize();
    }
    debugtools::addBackButton(this, [this](engine::Ref* s) { backCb(s); });

    m_WebView = engine::WebView::create();
    m_WebView->setDelegate(this);
    pif::WebViewEx::setRectEx(m_WebView, 30, 295, frameSize.width - 20, frameSize.height - 20);
    m_WebView->setVisible(true);
    m_WebView->loadURL(testPageUrl());
    return true;
}

void WebViewTestScene::closeWebView()
{
    // The null pointer marks a closed view, so BACK after a page message, or the destructor after
    // BACK, does nothing here.
    if (m_WebView == nullptr)
        return;
    // Detached first, so that the view cannot call back into this layer while it is being
    // destroyed.
    m_WebView->setDelegate(nullptr);
    m_WebView->destroy();
    m_WebView = nullptr;
}

void WebViewTestScene::callbackFromJS(engine::WebView* /*view*/, const std::string& message)
{
    // Logged before closing, because the view that sent the message is destroyed by the next call
    // and must not be used after it.
    engine::Log::write("++++++++++callbackFromJS %s\n", message.c_str());
    closeWebView();
}

void WebViewTestScene::backCb(engine::Ref* /*sender*/)
{
    closeWebView();
    engine::Director::getInstance()->popScene();
}

} // namespace velorin
