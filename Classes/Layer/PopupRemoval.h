#pragma once

// How a popup that its creator removes goes away: at once, or its window closing first (nothing
// when the window is gone or already closing). `closing` is the popup's own guard.

namespace engine {
class Node;
}

namespace velorin {

void removePopupLayer(engine::Node* layer, engine::Node* window, bool animated, bool& closing);

} // namespace velorin
