#pragma once

// The pieces every debug screen shares: the red caption button ("BACK", "DEBUG") and the sound
// effects by number.

#include "engine/EditBox.h"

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

// The menu of "BACK" on every debug layer.
constexpr int kBackMenuTag = 3200100;

// "BACK" at (window width - 100, 25), tagged kBackMenuTag: the usual way out of a debug layer.
engine::Menu* addBackButton(engine::Node* parent, const std::function<void(engine::Ref*)>& onTap);

void playSe(int se);

// Construct, init, autorelease; null when init fails.
template <class Layer>
Layer* createLayer()
{
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// An edit-box delegate whose editing reports only go to the log.
class LoggingEditBoxDelegate : public engine::EditBoxDelegate {
public:
    void editBoxEditingDidBegin(engine::EditBox* box) override;
    void editBoxEditingDidEnd(engine::EditBox* box) override;
    void editBoxTextChanged(engine::EditBox* box, const std::string& text) override;
};

} // namespace velorin::debugtools
