#include "Debug/DebugWidgets.h"

#include "System/HbdSound.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemLabel.h"

namespace velorin::debugtools {

engine::Menu* addCaptionButton(engine::Node* parent, const std::string& caption, float x, float y,
                               const std::function<void(engine::Ref*)>& onTap)
{
    engine::Label* label = engine::Label::createWithSystemFont(caption, "", 48);
    label->setTextColor(engine::Color4B(255, 0, 0, 255));
    engine::MenuItemLabel* item = engine::MenuItemLabel::create(label, onTap);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(engine::Vec2(x, y));
    item->setPosition(engine::Vec2::ZERO);
    parent->addChild(menu, 10);
    return menu;
}

engine::Menu* addBackButton(engine::Node* parent, const std::function<void(engine::Ref*)>& onTap)
{
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    return addCaptionButton(parent, "BACK", window.width - 100, 25, onTap);
}

void playSe(int se)
{
    Sound::getInstance()->playSe(static_cast<ESoundSe>(se));
}

} // namespace velorin::debugtools
