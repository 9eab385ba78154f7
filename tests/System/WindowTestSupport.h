#pragma once

// Reading built windows in tests: the texts of the labels and marked-up texts below a node, and
// the sprite-frame names of its pictures.

#include "System/Dialog/HbdCustomText.h"

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/RichElementText.h"
#include "engine/Sprite.h"

#include <string>
#include <vector>

namespace windowtest {

inline std::string shownText(const CustomText* text)
{
    std::string shown;
    for (engine::RichElement* element : text->getRichText()->getElements())
        shown += static_cast<engine::RichElementText*>(element)->getText();
    return shown;
}

// Texts of labels and marked-up texts, depth first in child order.
inline void collectTexts(const engine::Node* node, std::vector<std::string>& out)
{
    if (const auto* label = dynamic_cast<const engine::Label*>(node))
        out.push_back(label->getString());
    if (const auto* text = dynamic_cast<const CustomText*>(node)) {
        out.push_back(shownText(text));
        return;
    }
    for (const engine::Node* child : node->getChildren())
        collectTexts(child, out);
}
inline std::vector<std::string> texts(const engine::Node* node)
{
    std::vector<std::string> out;
    if (node != nullptr)
        collectTexts(node, out);
    return out;
}

// Frame or file names of the sprites below a node (menu items' pictures included).
inline void collectPictures(const engine::Node* node, std::vector<std::string>& out)
{
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        const std::string& name = sprite->getSpriteFrameName();
        if (!name.empty())
            out.push_back(name);
    }
    for (const engine::Node* child : node->getChildren())
        collectPictures(child, out);
}
inline std::vector<std::string> pictures(const engine::Node* node)
{
    std::vector<std::string> out;
    if (node != nullptr)
        collectPictures(node, out);
    return out;
}
inline int count(const std::vector<std::string>& names, const std::string& name)
{
    int n = 0;
    for (const std::string& each : names)
        n += each == name ? 1 : 0;
    return n;
}

// The item with the tag inside the first menu child of the node that holds one.
inline engine::MenuItemSprite* menuItem(const engine::Node* node, int tag)
{
    for (const engine::Node* child : node->getChildren()) {
        if (dynamic_cast<const engine::Menu*>(child) != nullptr) {
            if (auto* item = dynamic_cast<engine::MenuItemSprite*>(child->getChildByTag(tag)))
                return item;
        }
    }
    return nullptr;
}

// A button under the whole screen that counts the taps reaching it, to see whether a window
// lets touches through.
inline void addButtonBelow(engine::Node* parent, int& taps, int z = -1)
{
    auto* picture = engine::Sprite::create();
    picture->setTextureRect(engine::Rect(0, 0, 640, 1136));
    auto* item = engine::MenuItemSprite::create(picture, nullptr, [&taps](engine::Ref*) { ++taps; });
    item->setPosition(320, 568);
    auto* menu = engine::Menu::create(item);
    menu->setPosition(0, 0);
    parent->addChild(menu, z);
}

} // namespace windowtest
