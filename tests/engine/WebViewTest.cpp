/*
 * Checks how web views open, pass messages to a delegate and move to the list of closed views. The
 * registry of views and the MainQueue are shared by the process, so the fixture empties both
 * around each test. deliverMessage() calls the delegate at once, whereas a message pushed by the
 * page waits until the queue is drained.
 */
#include "engine/WebView.h"

#include "engine/MainQueue.h"

#include <gtest/gtest.h>

using engine::MainQueue;
using engine::WebView;

namespace {

// Closes the view on any message, as the game's screens do.
struct ClosingDelegate : engine::WebViewDelegate {
    void callbackFromJS(WebView* view, const std::string& message) override
    {
        messages.push_back(message);
        // This runs inside the view's own delivery call, so the view must outlast that call. The
        // message is stored first, before the view that passed it is closed.
        view->destroy();
    }
    std::vector<std::string> messages;
};

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WebView::resetRegistry();
        MainQueue::shared().clear();
    }
    void TearDown() override
    {
        WebView::resetRegistry();
        MainQueue::shared().clear();
    }
};

TEST_F(WebViewTest, AViewKeepsItsStateAndClosesFromItsOwnCallback)
{
    ClosingDelegate delegate;
    WebView* view = WebView::create();
    view->setDelegate(&delegate);
    view->setFrame(45, 420, 900, 1200);
    view->setVisible(true);
    view->loadURL("http://127.0.0.1:8080/public/help/");
    // Kept because the pointer must not be used once the view is closed; the closed list is
    // checked by id.
    const uint64_t id = view->getId();

    ASSERT_EQ(WebView::openViews().size(), 1u);
    EXPECT_EQ(WebView::findOpenView(id), view);
    EXPECT_EQ(view->getFrame(), (WebView::PixelRect{45, 420, 900, 1200}));
    EXPECT_TRUE(view->isVisible());

    // The game closes a view by making it hand an empty message to its delegate.
    view->deliverMessage("");
    EXPECT_EQ(delegate.messages, std::vector<std::string>{""});
    EXPECT_TRUE(WebView::openViews().empty());
    ASSERT_EQ(WebView::closedViews().size(), 1u);
    EXPECT_EQ(WebView::closedViews()[0].id, id);
    EXPECT_EQ(WebView::closedViews()[0].url, "http://127.0.0.1:8080/public/help/");
}

TEST_F(WebViewTest, PageMessagesArriveInADrainAndNotAfterTheViewIsGone)
{
    ClosingDelegate delegate;
    WebView* first = WebView::create();
    first->setDelegate(&delegate);
    WebView* second = WebView::create();
    second->setDelegate(&delegate);

    // Handling "close" destroys the first view, so "again" no longer has a receiver. The second
    // view is separate and still gets its message.
    first->pushMessageFromPage("close");
    first->pushMessageFromPage("again"); // the view is gone by then
    second->pushMessageFromPage("other");
    EXPECT_TRUE(delegate.messages.empty()); // nothing inside the push

    MainQueue::shared().drain();
    EXPECT_EQ(delegate.messages, (std::vector<std::string>{"close", "other"}));
    EXPECT_TRUE(WebView::openViews().empty());

    WebView* silent = WebView::create(); // no delegate: the message is dropped
    silent->pushMessageFromPage("nobody");
    MainQueue::shared().drain();
    // Only the delegate closes views here, so a view without one stays open.
    EXPECT_EQ(WebView::openViews().size(), 1u);
}

} // namespace
