/*
 * Holds a list of sub-items and keeps just the current one attached as a child, with the toggle
 * sized to fit it. activate() moves to the next index and then runs the toggle's own callback; the
 * sub-items' callbacks are not called. Selected and enabled states are passed down so that the
 * sub-items look right.
 */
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
    if (!MenuItem::initWithCallback(callback))
        return false;
    for (MenuItem* item : items)
        addSubItem(item);
    m_HasShown = false;
    setSelectedIndex(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item)
{
    if (item == nullptr)
        return;
    m_SubItems.pushBack(item);
    if (m_SubItems.size() == 1) {
        // The index starts at 0, so without this reset setSelectedIndex(0) could take the first
        // sub-item for one already shown and return early.
        m_HasShown = false;
        setSelectedIndex(0);
    }
}

MenuItem* MenuItemToggle::getSelectedItem() const
{
    return m_SelectedIndex < m_SubItems.size() ? m_SubItems.at(m_SelectedIndex) : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index)
{
    if (index >= m_SubItems.size() || (m_HasShown && index == m_SelectedIndex))
        return;
    m_SelectedIndex = index;
    m_HasShown = true;
    // Removed without cleanup, as it will be shown again; m_SubItems keeps it alive meanwhile.
    if (m_Shown != nullptr && m_Shown->getParent() == this)
        removeChild(m_Shown, false);
    MenuItem* item = m_SubItems.at(index);
    if (item->getParent() != nullptr)
        item->removeFromParentAndCleanup(false);
    m_Shown = item;
    addChild(item, 0);
    const Size size = item->getContentSize();
    setContentSize(size);
    // Centred, so a sub-item with a middle anchor and no scaling exactly covers the toggle.
    item->setPosition(Vec2(size.width / 2, size.height / 2));
}

void MenuItemToggle::activate()
{
    if (!isEnabled())
        return;
    if (!m_SubItems.empty())
        setSelectedIndex((m_SelectedIndex + 1) % static_cast<unsigned>(m_SubItems.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected()
{
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem())
        item->selected();
}

// Menu unselects before it activates, so this reaches the sub-item that was pressed, not the next
// one.
void MenuItemToggle::unselected()
{
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem())
        item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    // Hidden sub-items are included, so each already has the right state when its turn comes.
    for (MenuItem* item : m_SubItems)
        item->setEnabled(enabled);
}

} // namespace engine
