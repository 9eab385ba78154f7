/*
 * Builds the caption buttons of the debug screens, plays sound effects by number and writes
 * edit-box events to the log. addBackButton() goes through addCaptionButton() and then tags the
 * menu, so that it can be found among the parent's children.
 */
#include "Debug/DebugWidgets.h"

#include "System/HbdSound.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemLabel.h"

namespace velorin::debugtools {

// The menu is already a child of the parent when it is returned, so the caller must not add it
// again.
engine::Menu* addCaptionButton(engine::Node* parent, const std::string& caption, float x, float y,
                               const std::function<void(engine::Ref*)>& onTap)
{
    engine::Label* label = engine::Label::createWithSystemFont(caption, "", 48);
    label->setTextColor(engine::Color4B(255, 0, 0, 255));
    engine::MenuItemLabel* item = engine::MenuItemLabel::create(label, onTap);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(engine::Vec2(x, y));
    // The menu alone carries the position; moving it moves the button.
    item->setPosition(engine::Vec2::ZERO);
    parent->addChild(menu, 10);
    return menu;
}

engine::Menu* addBackButton(engine::Node* parent, const std::function<void(engine::Ref*)>& onTap)
{
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // In a window 640 wide the menu stands at x = 540.
    engine::Menu* menu = addCaptionButton(parent, "BACK", window.width - 100, 25, onTap);
    menu->setTag(kBackMenuTag);
    return menu;
}

void playSe(int se)
{
    Sound::getInstance()->playSe(static_cast<ESoundSe>(se));
}

void LoggingEditBoxDelegate::editBoxEditingDidBegin(engine::EditBox* box)
{
    engine::Log::write("editBox %p DidBegin !", static_cast<void*>(box));
}

void LoggingEditBoxDelegate::editBoxEditingDidEnd(engine::EditBox* box)
{
    engine::Log::write("editBox %p DidEnd !", static_cast<void*>(box));
}

void LoggingEditBoxDelegate::editBoxTextChanged(engine::EditBox* box, const std::string& text)
{
    engine::Log::write("editBox %p TextChanged, text: %s ", static_cast<void*>(box), text.c_str());
}

} // namespace velorin::debugtools
