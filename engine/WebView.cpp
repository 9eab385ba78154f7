/*
 * Tracks web views in one registry that owns the open ones and logs the id and URL of those closed
 * by destroy(). Between create() and destroy() a view can be found by its id. Page messages use
 * that: they wait in MainQueue with the id, are matched to an open view when they run, and then go
 * to its delegate.
 */
#include "engine/WebView.h"

#include "engine/MainQueue.h"

#include <algorithm>

namespace engine {
namespace {

struct Registry {
    std::vector<WebView*> open; // in creation order
    std::vector<WebView::ClosedView> closed;
    uint64_t nextId = 1;
};

Registry& registry()
{
    static Registry views;
    return views;
}

} // namespace

WebView* WebView::create()
{
    auto* view = new WebView();
    view->m_Id = registry().nextId++;
    registry().open.push_back(view);
    return view;
}

void WebView::destroy()
{
    auto& views = registry();
    std::erase(views.open, this);
    // Recorded while the members still exist; the delete below ends them.
    views.closed.push_back({m_Id, m_Url});
    delete this;
}

void WebView::loadURL(const std::string& url)
{
    m_Url = url;
    m_Loaded.push_back(url);
}

void WebView::deliverMessage(const std::string& message)
{
    if (m_Delegate) {
        // Nothing of this view is touched after the call: the delegate may destroy it.
        m_Delegate->callbackFromJS(this, message);
    }
}

void WebView::pushMessageFromPage(const std::string& message)
{
    const uint64_t id = m_Id;
    // Captures the id and not the pointer, since the view may be gone when the queue drains. Ids
    // are not reused, so a stale one finds nothing.
    MainQueue::shared().post([id, message] {
        if (WebView* view = findOpenView(id))
            view->deliverMessage(message);
    });
}

std::vector<WebView*> WebView::openViews()
{
    return registry().open;
}

WebView* WebView::findOpenView(uint64_t id)
{
    const auto& open = registry().open;
    const auto it = std::find_if(open.begin(), open.end(), [id](const WebView* view) { return view->m_Id == id; });
    return it == open.end() ? nullptr : *it;
}

const std::vector<WebView::ClosedView>& WebView::closedViews()
{
    return registry().closed;
}

void WebView::resetRegistry()
{
    auto& views = registry();
    std::vector<WebView*> open;
    // Views are deleted from a detached list and leave no closed records. nextId keeps counting,
    // so messages still queued for old views can't reach new ones.
    open.swap(views.open);
    for (WebView* view : open)
        delete view;
    views.closed.clear();
}

} // namespace engine
