/*
 * Keeps one node as the item's visible child, sizes the item to it and swaps its colour as the
 * item is enabled or disabled. The label's own colour is saved in m_EnabledColor whenever the
 * disabled colour is about to cover it, and restored from there.
 */
#include "engine/MenuItemLabel.h"

#include "engine/Label.h"

namespace engine {

MenuItemLabel* MenuItemLabel::create(Node* label, const Callback& callback)
{
    auto* item = new MenuItemLabel();
    if (!item->initWithLabel(label, callback)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemLabel::initWithLabel(Node* label, const Callback& callback)
{
    if (label == nullptr || !initWithCallback(callback))
        return false;
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label)
{
    if (label == nullptr || label == m_Label)
        return;
    if (m_Label != nullptr)
        removeChild(m_Label, true);
    if (label->getParent() != nullptr)
        label->removeFromParentAndCleanup(false);
    m_Label = label;
    addChild(label);
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(Vec2::ZERO);
    // Read before the disabled colour goes on, so that enabling the item later brings back the new
    // label's own colour.
    m_EnabledColor = label->getColor();
    if (!isEnabled())
        label->setColor(m_DisabledColor);
    fitLabel();
}

// Runs only from setLabel() and setString(): text changed directly on the label leaves the item's
// size, and so its touch area, as it was.
void MenuItemLabel::fitLabel()
{
    if (m_Label != nullptr)
        setContentSize(m_Label->getContentSize());
}

void MenuItemLabel::setString(const std::string& text)
{
    if (auto* label = dynamic_cast<Label*>(m_Label)) {
        label->setString(text);
        fitLabel();
    }
}

std::string MenuItemLabel::getString() const
{
    const auto* label = dynamic_cast<const Label*>(m_Label);
    return label != nullptr ? label->getString() : std::string();
}

void MenuItemLabel::setDisabledColor(const Color3B& color)
{
    m_DisabledColor = color;
    if (!isEnabled() && m_Label != nullptr)
        m_Label->setColor(color);
}

void MenuItemLabel::setEnabled(bool enabled)
{
    // Without this return, disabling twice would save the disabled colour as the enabled one, and
    // the label would stay grey after enabling.
    if (enabled == isEnabled())
        return;
    if (m_Label != nullptr) {
        if (!enabled) {
            m_EnabledColor = m_Label->getColor();
            m_Label->setColor(m_DisabledColor);
        } else {
            m_Label->setColor(m_EnabledColor);
        }
    }
    MenuItem::setEnabled(enabled);
}

} // namespace engine
