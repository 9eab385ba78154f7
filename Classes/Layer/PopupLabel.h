#pragma once

// The labels of the purchase, gem shop, item detail and SNS popups: the game's font, added to
// the parent at z 1.

#include "engine/Geometry.h"

#include <string>

namespace engine {
class Label;
class Node;
} // namespace engine

namespace velorin {

// The text of a localization key (empty for a key no table holds).
std::string popupText(const std::string& key);
engine::Label* addPopupLabel(engine::Node* parent, const std::string& text, float size, const engine::Vec2& anchor,
                             const engine::Vec2& position);

} // namespace velorin
