/*
 * Keeps up to three picture nodes as children and shows one at a time, according to the enabled
 * and selected state. The setters go through replaceImage(), which moves nodes in and out of the
 * item, and each change of picture or state ends in updateShownImage(), which sets visibility from
 * getShownImage().
 */
#include "engine/MenuItemSprite.h"

namespace engine {
namespace {

// The values can be equal because only one of the pictures is visible at a time, so their draw
// order does not matter.
constexpr int kNormalZ = 0;
constexpr int kSelectedZ = 0;
constexpr int kDisabledZ = 0;

} // namespace

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const Callback& callback)
{
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const Callback& callback)
{
    auto* item = new MenuItemSprite();
    if (!item->initWithNormalSprite(normal, selected, disabled, callback)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const Callback& callback)
{
    if (normal == nullptr || !initWithCallback(callback))
        return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// The slot is a reference to one of the three members and is set before the old picture is
// checked. The check thus sees the new assignment, and a node still used in another slot is not
// removed.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int z)
{
    if (slot == image)
        return;
    Node* old = slot;
    slot = image;
    // A node already serving as another picture is a child by now and must not be added a second
    // time.
    if (image != nullptr && image->getParent() != this) {
        // A picture from elsewhere moves here.
        if (image->getParent() != nullptr)
            image->removeFromParentAndCleanup(false);
        addChild(image, z);
        image->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        image->setPosition(Vec2::ZERO);
    }
    // The old picture goes unless it still serves as another one.
    if (old != nullptr && old != m_Normal && old != m_SelectedImage && old != m_Disabled)
        removeChild(old, true);
    updateShownImage();
}

void MenuItemSprite::setNormalImage(Node* image)
{
    if (image == nullptr)
        return;
    replaceImage(m_Normal, image, kNormalZ);
    // Runs even when the same node is set again, which refreshes the item's size after the
    // picture's size has changed.
    setContentSize(image->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image)
{
    replaceImage(m_SelectedImage, image, kSelectedZ);
}

void MenuItemSprite::setDisabledImage(Node* image)
{
    replaceImage(m_Disabled, image, kDisabledZ);
}

Node* MenuItemSprite::getShownImage() const
{
    // Disabled wins over selected: a disabled item that is still selected shows the disabled
    // picture, or the normal one if there is none, but not the pressed one.
    if (!isEnabled() && m_Disabled != nullptr)
        return m_Disabled;
    if (isEnabled() && isSelected() && m_SelectedImage != nullptr)
        return m_SelectedImage;
    return m_Normal;
}

void MenuItemSprite::updateShownImage()
{
    Node* shown = getShownImage();
    // Compares nodes, not slots, so a node used in two slots gets the same answer both times and
    // is not hidden by the second pass.
    for (Node* image : {m_Normal, m_SelectedImage, m_Disabled})
        if (image != nullptr)
            image->setVisible(image == shown);
}

void MenuItemSprite::selected()
{
    MenuItem::selected();
    updateShownImage();
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    updateShownImage();
}

void MenuItemSprite::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    updateShownImage();
}

} // namespace engine
