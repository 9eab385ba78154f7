#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class WebView;

// The page-to-game channel: the page's messages reach the delegate on the main thread.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual void callbackFromJS(WebView* view, const std::string& message) = 0;
};

// A stand-in for the platform web view shown over the game: it keeps its pixel frame, URL and
// visibility, shows nothing, and passes page messages to its delegate. Views are owned by a
// registry of open views; destroy() removes one and frees it. Main thread only.
class WebView {
public:
    struct PixelRect {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        bool operator==(const PixelRect&) const = default;
    };

    // What is left of a view after destroy(), for tests.
    struct ClosedView {
        uint64_t id = 0;
        std::string url;
    };

    static WebView* create();

    // Removes the view from the registry and frees it. Safe from inside the view's own
    // callbackFromJS (the usual way to close it); the pointer is dangling afterwards.
    void destroy();

    void setDelegate(WebViewDelegate* delegate) { m_Delegate = delegate; }
    WebViewDelegate* getDelegate() const { return m_Delegate; }

    // Screen pixels from the top left of the window.
    void setFrame(int left, int top, int width, int height) { m_Frame = {left, top, width, height}; }
    const PixelRect& getFrame() const { return m_Frame; }

    void loadURL(const std::string& url);
    const std::string& getURL() const { return m_Url; }
    const std::vector<std::string>& getLoadedURLs() const { return m_Loaded; }

    void setVisible(bool visible) { m_Visible = visible; }
    bool isVisible() const { return m_Visible; }

    uint64_t getId() const { return m_Id; }

    // The page called the game: hands the message to the delegate now. The view may be
    // destroyed by the delegate during the call.
    void deliverMessage(const std::string& message);

    // Test side. A message "from the page", delivered through MainQueue on a later drain;
    // dropped when the view is destroyed first.
    void pushMessageFromPage(const std::string& message);
    static std::vector<WebView*> openViews();
    static WebView* findOpenView(uint64_t id);
    static const std::vector<ClosedView>& closedViews();
    // Frees every open view and forgets the closed ones.
    static void resetRegistry();

    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

private:
    WebView() = default;
    ~WebView() = default;

    uint64_t m_Id = 0;
    WebViewDelegate* m_Delegate = nullptr;
    PixelRect m_Frame;
    std::string m_Url;
    std::vector<std::string> m_Loaded;
    bool m_Visible = false;
};

} // namespace engine
