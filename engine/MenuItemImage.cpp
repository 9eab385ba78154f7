/*
 * Turns picture file names into sprites and hands them to initWithNormalSprite() of the base
 * class, which does the rest, from placing the pictures to choosing which one shows.
 */
#include "engine/MenuItemImage.h"

#include "engine/Sprite.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const Callback& callback)
{
    // With an empty disabled name, the item keeps showing its normal picture while disabled.
    return create(normalFile, selectedFile, std::string(), callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, const Callback& callback)
{
    auto* item = new MenuItemImage();
    if (!item->initWithNormalImage(normalFile, selectedFile, disabledFile, callback)) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithNormalImage(const std::string& normalFile, const std::string& selectedFile,
                                        const std::string& disabledFile, const Callback& callback)
{
    // Not checked here: initWithNormalSprite() refuses a null normal picture, its false return
    // passes through, and create() then deletes the item and returns null.
    Node* normal = Sprite::create(normalFile);
    Node* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Node* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    return initWithNormalSprite(normal, selected, disabled, callback);
}

} // namespace engine
