#pragma once

// A developer scene that shows the test page in the web view over a framed background, to try
// the web view and its page-to-game channel: the page's first message closes the view, BACK
// leaves the scene. The page's address is a setting (VELORIN_WEBVIEW_TEST_URL), by default the
// game server's "/public/webviewtest/".

#include "engine/LayerColor.h"
#include "engine/WebView.h"

#include <string>

namespace engine {
class Ref;
class Scene;
} // namespace engine

namespace velorin {

class WebViewTestScene : public engine::LayerColor, public engine::WebViewDelegate {
public:
    static constexpr int kFrameTag = 3200201;

    static engine::Scene* createScene();
    static WebViewTestScene* create();
    static std::string testPageUrl();

    using engine::LayerColor::init;
    bool init() override;
    ~WebViewTestScene() override;

    void callbackFromJS(engine::WebView* view, const std::string& message) override;
    engine::WebView* getWebView() const { return m_WebView; }

private:
    void backCb(engine::Ref* sender);
    void closeWebView();

    engine::WebView* m_WebView = nullptr;
};

} // namespace velorin
