#pragma once

// The plain window of the start screens (the title's messages, the package download): a
// nine-slice of "img_window_base.png" in the middle of the screen, tagged as the window node
// and opened with the popup action.

namespace engine {
class Node;
}

namespace velorin {

engine::Node* openStartWindow(engine::Node* parent, float height, int z = 0);

} // namespace velorin
