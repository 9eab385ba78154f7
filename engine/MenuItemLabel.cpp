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
    if (label == nullptr || !initWithCallback(callback)) {
        return false;
    }
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label)
{
    if (label == nullptr || label == m_label) {
        return;
    }
    if (m_label != nullptr) {
        removeChild(m_label, true);
    }
    if (label->getParent() != nullptr) {
        label->removeFromParentAndCleanup(false);
    }
    m_label = label;
    addChild(label);
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(Vec2::ZERO);
    m_enabledColor = label->getColor();
    if (!isEnabled()) {
        label->setColor(m_disabledColor);
    }
    fitLabel();
}

void MenuItemLabel::fitLabel()
{
    if (m_label != nullptr) {
        setContentSize(m_label->getContentSize());
    }
}

void MenuItemLabel::setString(const std::string& text)
{
    if (auto* label = dynamic_cast<Label*>(m_label)) {
        label->setString(text);
        fitLabel();
    }
}

std::string MenuItemLabel::getString() const
{
    const auto* label = dynamic_cast<const Label*>(m_label);
    return label != nullptr ? label->getString() : std::string();
}

void MenuItemLabel::setDisabledColor(const Color3B& color)
{
    m_disabledColor = color;
    if (!isEnabled() && m_label != nullptr) {
        m_label->setColor(color);
    }
}

void MenuItemLabel::setEnabled(bool enabled)
{
    if (enabled == isEnabled()) {
        return;
    }
    if (m_label != nullptr) {
        if (!enabled) {
            m_enabledColor = m_label->getColor();
            m_label->setColor(m_disabledColor);
        } else {
            m_label->setColor(m_enabledColor);
        }
    }
    MenuItem::setEnabled(enabled);
}

} // namespace engine
