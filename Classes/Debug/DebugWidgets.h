#pragma once

// The pieces every debug screen shares: the red caption button ("BACK", "DEBUG") and the sound
// effects by number.

#include <functional>
#include <string>

namespace engine {
class Menu;
class MenuItemLabel;
class Node;
class Ref;
} // namespace engine

namespace velorin::debugtools {

// A red system-font caption (48 pt) in a label item, alone in a menu at the given position
// (parent coordinates), added to the parent at z 10.
engine::Menu* addCaptionButton(engine::Node* parent, const std::string& caption, float x, float y,
                               const std::function<void(engine::Ref*)>& onTap);

// "BACK" at (window width - 100, 25): the usual way out of a debug layer.
engine::Menu* addBackButton(engine::Node* parent, const std::function<void(engine::Ref*)>& onTap);

void playSe(int se);

} // namespace velorin::debugtools
