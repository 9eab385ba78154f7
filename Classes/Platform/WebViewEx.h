#pragma once

#include "engine/WebView.h"

namespace engine {
class View;
}

namespace pif {

// Places a web view over a rectangle of the design screen (x, y from its top left). Only the
// show-all policy is handled: the design area is scaled by s = min(frame / visible) and
// centred, and the rectangle becomes pixels of the frame, each value cut towards zero.
class WebViewEx {
public:
    // Uses the director's view; does nothing without one, or under another policy.
    static void setRectEx(engine::WebView* webView, float x, float y, float width, float height);

    // The pixel rectangle, or false when nothing is to be set.
    static bool pixelRect(const engine::View& view, float x, float y, float width, float height,
                          engine::WebView::PixelRect& out);
};

} // namespace pif
