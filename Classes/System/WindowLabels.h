#pragma once

// Texts of the windows, dialogs and chrome: localized texts and labels in the game's font.

#include "engine/Geometry.h"

#include <string>

namespace engine {
class Label;
class Node;
} // namespace engine

class WindowLabels {
public:
    WindowLabels() = delete;

    // The text of a localization key.
    static std::string localized(const std::string& key);
    // A label in the game's font added to the parent (z 1; the tag when given).
    static engine::Label* addLabel(engine::Node* parent, const std::string& text, float size,
                                   const engine::Vec2& anchor, const engine::Vec2& position, int tag = -1, int z = 1);
};
