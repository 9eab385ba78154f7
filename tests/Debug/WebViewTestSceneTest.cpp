// The web-view test scene: the test page in the framed web view, a page message closing it, BACK.
#include "Debug/DebugFixture.h"

#include "Debug/DebugWidgets.h"
#include "Debug/WebViewTest.h"

#include "engine/Scene.h"

#include <gtest/gtest.h>
#include <httplib.h>

namespace {

// Pushes the web-view scene over the running one, lets the page send a message and checks that
// this closes the view alone, and that BACK then returns to the scene below. The page is also
// fetched over HTTP from the server whose address the view uses.
class WebViewTestSceneTest : public DebugFixture {};

TEST_F(WebViewTestSceneTest, APageMessageClosesTheViewAndBackThenOnlyPopsTheScene)
{
    // Kept to show at the end that BACK uncovers this very scene and does not build a new one.
    engine::Scene* below = engine::Director::getInstance()->getRunningScene();
    engine::Director::getInstance()->pushScene(velorin::WebViewTestScene::createScene());
    m_Driver.step();
    auto* test = dynamic_cast<velorin::WebViewTestScene*>(
        engine::Director::getInstance()->getRunningScene()->getChildren().front());
    ASSERT_NE(test, nullptr);
    engine::WebView* view = test->getWebView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->getURL(), net->getServerUrl() + "/public/webviewtest/");
    EXPECT_GT(view->getFrame().width, 0);
    // The local game server has the page.
    httplib::Client client(net->getServerUrl());
    const httplib::Result page = client.Get("/public/webviewtest/");
    // A failed connection gives an empty result, so this check must come before page is
    // dereferenced.
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("web view test"), std::string::npos);

    view->pushMessageFromPage("hello from the page");
    // After this frame the scene has let go of the view, and the old pointer is not used again.
    m_Driver.step();
    EXPECT_EQ(test->getWebView(), nullptr);
    EXPECT_TRUE(engine::WebView::openViews().empty());

    engine::Node* backMenu = test->getChildByTag(velorin::debugtools::kBackMenuTag);
    ASSERT_NE(backMenu, nullptr);
    ASSERT_TRUE(m_Driver.tapNode(backMenu->getChildren().front(), "BACK"));
    m_Driver.step();
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), below);
}

} // namespace
