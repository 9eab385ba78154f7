/*
 * Places a web view given in visible-area coordinates onto the device's pixel frame, undoing the
 * scaling and centring of the ShowAll policy.
 */
#include "Platform/WebViewEx.h"

#include "engine/Director.h"
#include "engine/View.h"

#include <algorithm>

namespace pif {

bool WebViewEx::pixelRect(const engine::View& view, float x, float y, float width, float height,
                          engine::WebView::PixelRect& out)
{
    // The formula below holds only for ShowAll; on false, out is left unwritten.
    if (view.getResolutionPolicy() != engine::ResolutionPolicy::ShowAll)
        return false;
    const engine::Size frame = view.getFrameSize();
    const engine::Size visible = view.getVisibleSize();
    if (visible.width <= 0 || visible.height <= 0)
        return false;
    // A 1080 by 1920 frame showing 640 by 960 gives min(1.6875, 2) = 1.6875, hence a top margin of
    // 150; y = 100 lands at 318.75, cut to 318.
    const float scale = std::min(frame.width / visible.width, frame.height / visible.height);
    const float left = (frame.width - visible.width * scale) * 0.5f + x * scale;
    const float top = (frame.height - visible.height * scale) * 0.5f + y * scale;
    out = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(width * scale),
           static_cast<int>(height * scale)};
    return true;
}

void WebViewEx::setRectEx(engine::WebView* webView, float x, float y, float width, float height)
{
    const engine::View* view = engine::Director::getInstance()->getView();
    engine::WebView::PixelRect rect;
    // The null tests must precede pixelRect, which dereferences the view.
    if (webView == nullptr || view == nullptr || !pixelRect(*view, x, y, width, height, rect))
        return;
    webView->setFrame(rect.left, rect.top, rect.width, rect.height);
}

} // namespace pif
