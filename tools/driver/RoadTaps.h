#pragma once

// The taps the legs of road 5 share: a finger waits until what it aims at has come to rest (no
// fade, reachable, the same node for a while, as a window's slide-in ends), then taps it; and
// the button of the message dialog, wherever the screen put it.

#include <functional>
#include <string>

namespace engine {
class Node;
}

namespace driver {

class ScreenDriver;

// Until the node the finder returns is reachable and has stood still, then the tap; a failure
// naming why (not found, or what covers it) at the cap.
bool tapWhenSteady(ScreenDriver& driver, const std::function<engine::Node*()>& find, const std::string& what, int cap);

// The message dialog's button below the screen layer, one of its popups or the overlay layer;
// null when no message is up.
engine::Node* messageButton(const ScreenDriver& driver);

} // namespace driver
