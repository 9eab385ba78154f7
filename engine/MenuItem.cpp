/*
 * Holds a callback and runs it with the item as sender when the item is enabled. Menu calls
 * activate() after its own touch checks, while activateAsTap() leaves the checks to InputHooks.
 */
#include "engine/MenuItem.h"

#include "engine/InputHooks.h"
#include "engine/Menu.h"
#include "engine/Vector.h"

namespace engine {

MenuItem* MenuItem::create(const Callback& callback)
{
    auto* item = new MenuItem();
    if (!item->initWithCallback(callback)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(const Callback& callback)
{
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_Callback = callback;
    return true;
}

void MenuItem::activate()
{
    if (!m_Enabled || !m_Callback)
        return;
    // The callback may remove the item (or its menu); both stay alive until it returns.
    RefPtr<MenuItem> keep(this);
    // Runs from a copy, because the callback may call setCallback() on this item and so replace
    // the function while it is executing.
    Callback callback = m_Callback;
    callback(this);
}

bool MenuItem::activateAsTap()
{
    return InputHooks::activateMenuItem(this);
}

std::string MenuItem::getDescription() const
{
    std::string text = Node::getDescription();
    if (!m_Enabled)
        text += (text.empty() ? "" : " ") + std::string("disabled");
    if (m_Selected)
        text += (text.empty() ? "" : " ") + std::string("selected");
    return text;
}

} // namespace engine
