#include "engine/MenuItemToggle.h"

namespace engine {
MenuItemToggle* MenuItemToggle::createWithCallback(const Callback& callback, const std::vector<MenuItem*>& items)
{
    auto* toggle = new MenuItemToggle();
    if (!toggle->initWithCallback(callback, items)) {
        delete toggle;
        return nullptr;
    }
    toggle->autorelease();
    return toggle;
}

MenuItemToggle* MenuItemToggle::create(MenuItem* item)
{
    return createWithCallback(nullptr, item != nullptr ? std::vector<MenuItem*>{item} : std::vector<MenuItem*>{});
}

bool MenuItemToggle::initWithCallback(const Callback& callback, const std::vector<MenuItem*>& items)
{
    if (!MenuItem::initWithCallback(callback)) {
        return false;
    }
    for (MenuItem* item : items) {
        addSubItem(item);
    }
    m_hasShown = false;
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item)
{
    if (item == nullptr) {
        return;
    }
    m_subItems.pushBack(item);
    if (m_subItems.size() == 1) {
        m_hasShown = false;
        setSelectedIndex(0);
    }
}

MenuItem* MenuItemToggle::getSelectedItem() const
{
    return m_selectedIndex < m_subItems.size() ? m_subItems.at(m_selectedIndex) : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index)
{
    if (index >= m_subItems.size() || (m_hasShown && index == m_selectedIndex)) {
        return;
    }
    m_selectedIndex = index;
    m_hasShown = true;
    if (m_shown != nullptr && m_shown->getParent() == this) {
        removeChild(m_shown, false);
    }
    MenuItem* item = m_subItems.at(index);
    if (item->getParent() != nullptr) {
        item->removeFromParentAndCleanup(false);
    }
    m_shown = item;
    addChild(item, 0);
    const Size size = item->getContentSize();
    setContentSize(size);
    item->setPosition(Vec2(size.width / 2, size.height / 2));
}

void MenuItemToggle::activate()
{
    if (!isEnabled()) {
        return;
    }
    if (!m_subItems.empty()) {
        setSelectedIndex((m_selectedIndex + 1) % static_cast<unsigned>(m_subItems.size()));
    }
    MenuItem::activate();
}

void MenuItemToggle::selected()
{
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) {
        item->selected();
    }
}

void MenuItemToggle::unselected()
{
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) {
        item->unselected();
    }
}

void MenuItemToggle::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    for (MenuItem* item : m_subItems) {
        item->setEnabled(enabled);
    }
}

} // namespace engine
