#pragma once

// The few window actions the dialogs, common windows and the chrome need: the popup opening
// with its grey backdrop, making a node modal, and the blinking next-text icon. They behave as
// the screen helpers of CmUtil do, so the two can become one.

#include "engine/Geometry.h"

#include <functional>
#include <string>

namespace engine {
class Label;
class LayerColor;
class Node;
} // namespace engine

class WindowActions {
public:
    WindowActions() = delete;

    static constexpr int kGrayoutTag = 2300006;
    static constexpr int kGrayoutZ = 3000;

    // Black at alpha 180: the backdrop of every modal window.
    static engine::Color4B grayoutColor();
    // Scale 0.001, then to 1 in 0.3 s with back-out easing, then `done`. With `under`, first lays
    // a screen-sized grey layer (tag 2300006, z 3000) into it so that it covers the screen.
    static void openPopup(engine::Node* window, const std::function<void()>& done, engine::Node* under);
    // A swallowing listener that takes every touch: nothing beneath the node gets one.
    static void swallowTouches(engine::Node* node);
    static void releaseTouches(engine::Node* node);
    // The next-text icon (2800011) of a dialog's window (2800009) blinks once a second.
    static void blinkNextIcon(engine::Node* dialog);

    // The text of a localization key.
    static std::string localized(const std::string& key);
    // A label in the game's font added to the parent (z 1; the tag when given).
    static engine::Label* addLabel(engine::Node* parent, const std::string& text, float size,
                                   const engine::Vec2& anchor, const engine::Vec2& position, int tag = -1, int z = 1);
};
