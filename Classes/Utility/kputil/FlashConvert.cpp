/*
 * Turns layout records with top-left coordinates into sprites or menu buttons under a parent node.
 * A record's picture is found first, then placed by its top-left corner with y flipped against a
 * height, and last re-anchored at its centre. The Put route also subtracts the parent's position
 * from the record beforehand, flips against the parent's height instead of the window's, and
 * corrects by half the parent's size at the end. The public menu methods differ only in the
 * arguments they hand to addMenu.
 */
#include "Utility/kputil/FlashConvert.h"

#include "Utility/kputil/KpLog.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <memory>
#include <vector>

namespace {

const char* const kPng = ".png";
constexpr float kEnlargeScale = 1.1f;

std::unique_ptr<FlashConvert>& instanceSlot()
{
    static std::unique_ptr<FlashConvert> instance;
    return instance;
}

float windowHeight()
{
    return engine::Director::getInstance()->getWinSize().height;
}

bool holdsPng(const std::string& name)
{
    // Matches anywhere in the name, not just at its end, and only in lower case.
    return name.find(kPng) != std::string::npos;
}

} // namespace

FlashConvert* FlashConvert::getInstance()
{
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new FlashConvert());
    return slot.get();
}

// Pointers from earlier getInstance calls are dead after this; the next call builds a new object.
void FlashConvert::deleteInstance()
{
    instanceSlot().reset();
}

std::string FlashConvert::imageName(const std::string& name)
{
    return holdsPng(name) ? name : name + kPng;
}

std::string FlashConvert::stateImageName(const std::string& name, const char* suffix)
{
    return holdsPng(name) ? name : name + suffix;
}

engine::Sprite* FlashConvert::makeSprite(const std::string& imageName)
{
    // The cache is asked first, so a loaded frame wins over a picture file of the same name.
    if (engine::SpriteFrameCache::getInstance()->hasSpriteFrame(imageName))
        return engine::Sprite::createWithSpriteFrameName(imageName);
    return engine::Sprite::create(imageName);
}

void FlashConvert::convertSwfToNode(engine::Node* node, float height, float x, float y, float scaleX, float scaleY)
{
    if (node == nullptr)
        return;
    node->setPosition(x, height - y);
    node->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    node->setScaleX(scaleX);
    node->setScaleY(scaleY);
}

// With a window height of 640, a 40x20 picture designed at (100, 50) stands at (100, 590) by its
// top-left corner and moves here to (120, 580) by its centre. The size is the unscaled one, so at
// scale 2 the picture grows evenly about that centre and covers x from 80 to 160.
void FlashConvert::changeAnchorPointCenter(engine::Node* node)
{
    if (node == nullptr)
        return;
    const engine::Size size = node->getContentSize();
    const engine::Vec2 position = node->getPosition();
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setPosition(position.x + size.width / 2, position.y - size.height / 2);
}

// Example: window height 640, a 200x100 parent at (480, 320), a 40x20 picture designed at (430,
// 300). putRewrite gives (-50, -20), convertSwfToNode gives (-50, 120), and this gives (70, 60),
// the picture's centre measured from the parent's bottom-left corner. The half parent size is
// needed because the rewritten record counts from the parent's centre, while children are placed
// from its corner.
void FlashConvert::changeAnchorPointCenterPut(engine::Node* node, engine::Node* parent)
{
    if (node == nullptr || parent == nullptr)
        return;
    const engine::Size size = node->getContentSize();
    const engine::Size parentSize = parent->getContentSize();
    const engine::Vec2 position = node->getPosition();
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setPosition(position.x + size.width / 2 + parentSize.width / 2,
                      position.y - size.height / 2 - parentSize.height / 2);
}

// Changes the record itself: after a Put call the array holds coordinates relative to the parent,
// and needs screen coordinates again before it is placed another time.
void FlashConvert::putRewrite(SSwfLayout& record, engine::Node* parent)
{
    record.x = record.x - parent->getPositionX();
    record.y = record.y - (windowHeight() - parent->getPositionY());
}

void FlashConvert::addSwfLayout(const SSwfLayout* records, int count, engine::Node* parent)
{
    if (records == nullptr || count < 1 || parent == nullptr)
        return;
    const float height = windowHeight();
    for (int i = 0; i < count; ++i) {
        const SSwfLayout& record = records[i];
        if (record.name.empty())
            continue;
        engine::Sprite* sprite = makeSprite(imageName(record.name));
        if (sprite == nullptr) {
            KPLOG("Sprite NULL !!");
            continue;
        }
        convertSwfToNode(sprite, height, record.x, record.y, record.scaleX, record.scaleY);
        parent->addChild(sprite, static_cast<int>(record.z));
        // A tag of zero or below leaves the sprite with the tag it was created with.
        if (record.tag > 0)
            sprite->setTag(record.tag);
        // Has to follow convertSwfToNode, which sets the top-left position this step starts from.
        changeAnchorPointCenter(sprite);
    }
}

void FlashConvert::addSwfLayoutPut(SSwfLayout* records, int count, engine::Node* parent)
{
    if (records == nullptr || count < 1 || parent == nullptr)
        return;
    for (int i = 0; i < count; ++i) {
        SSwfLayout& record = records[i];
        if (record.name.empty())
            continue;
        engine::Sprite* sprite = makeSprite(imageName(record.name));
        if (sprite == nullptr) {
            KPLOG("Sprite NULL !!");
            continue;
        }
        // Passing the records singly makes each one the first record, the only one that method
        // reads.
        addSwfSpritePut(&record, sprite, 1, parent);
    }
}

void FlashConvert::addSwfSpritePut(SSwfLayout* records, engine::Sprite* sprite, int count, engine::Node* parent)
{
    if (records == nullptr || count < 1 || parent == nullptr)
        return;
    if (sprite == nullptr) {
        KPLOG("Sprite NULL !!");
        return;
    }
    SSwfLayout& record = records[0];
    // Must come before the conversion below, which reads the rewritten x and y.
    putRewrite(record, parent);
    convertSwfToNode(sprite, parent->getContentSize().height, record.x, record.y, record.scaleX, record.scaleY);
    parent->addChild(sprite, static_cast<int>(record.z));
    if (record.tag > 0)
        sprite->setTag(record.tag);
    changeAnchorPointCenterPut(sprite, parent);
}

engine::MenuItemSprite* FlashConvert::makeButton(const SSwfLayout& record, ButtonKind kind, bool enlarge)
{
    if (kind == ButtonKind::OneImage) {
        engine::Sprite* image = makeSprite(imageName(record.name));
        if (image == nullptr)
            return nullptr;
        engine::MenuItemSprite* item = engine::MenuItemSprite::create(image, image, record.callback);
        if (item != nullptr && record.tag > 0)
            item->setTag(record.tag);
        return item;
    }

    engine::Sprite* normal = makeSprite(stateImageName(record.name, "_off.png"));
    if (normal == nullptr)
        return nullptr;
    engine::Sprite* selected = makeSprite(stateImageName(record.name, "_on.png"));
    // Without a disabled picture the button has the other two only.
    engine::Sprite* disabled = makeSprite(stateImageName(record.name, "_disable.png"));
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(normal, selected, disabled, record.callback);
    if (item == nullptr)
        return nullptr;
    // Set even when zero or negative, unlike the tag of a one-image button.
    item->setTag(record.tag);
    // The pressed picture is centred on the normal one: for 100x40 its centre is (50, 20), and at
    // 1.1 a picture of equal size reaches 5 past each side and 2 past top and bottom.
    if (enlarge && selected != nullptr) {
        const engine::Size size = normal->getContentSize();
        selected->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        selected->setPosition(size.width / 2, size.height / 2);
        selected->setScale(kEnlargeScale);
    }
    return item;
}

engine::Menu* FlashConvert::addMenu(const SSwfLayout* records, SSwfLayout* putRecords, int count, engine::Node* parent,
                                    int z, ButtonKind kind, bool enlarge)
{
    if (records == nullptr || count < 1 || parent == nullptr)
        return nullptr;
    // The height must match the coordinates used: the parent's for rewritten records, the window's
    // for screen ones.
    const float height = putRecords != nullptr ? parent->getContentSize().height : windowHeight();
    std::vector<engine::MenuItem*> items;
    items.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (records[i].name.empty())
            continue;
        engine::MenuItemSprite* item = makeButton(records[i], kind, enlarge);
        if (item == nullptr) {
            KPLOG("Sprite NULL !!");
            continue;
        }
        // Done only once the button exists, so a record that is left out keeps its screen
        // coordinates.
        if (putRecords != nullptr)
            putRewrite(putRecords[i], parent);
        // In the Put forms this is the element just rewritten, so the new x and y are read here.
        const SSwfLayout& record = records[i];
        convertSwfToNode(item, height, record.x, record.y, record.scaleX, record.scaleY);
        if (putRecords != nullptr)
            changeAnchorPointCenterPut(item, parent);
        else
            changeAnchorPointCenter(item);
        items.push_back(item);
    }
    engine::Menu* menu = engine::Menu::createWithItems(items);
    if (menu == nullptr)
        return nullptr;
    // The menu takes the first record's tag, even if that record was left out.
    menu->setTag(records[0].tag);
    // The buttons' positions were worked out in the parent's space, so the menu sits at its origin
    // to add no offset.
    menu->setPosition(0.0f, 0.0f);
    parent->addChild(menu, z);
    return menu;
}

engine::Menu* FlashConvert::addSwfLayoutMenu(const SSwfLayout* records, int count, engine::Node* parent, int z)
{
    return addMenu(records, nullptr, count, parent, z, ButtonKind::OneImage, false);
}

engine::Menu* FlashConvert::addSwfLayoutMenuPut(SSwfLayout* records, int count, engine::Node* parent, int z)
{
    return addMenu(records, records, count, parent, z, ButtonKind::OneImage, false);
}

engine::Menu* FlashConvert::addSwfLayoutMenuSwitch(const SSwfLayout* records, int count, engine::Node* parent, int z,
                                                   bool enlarge)
{
    return addMenu(records, nullptr, count, parent, z, ButtonKind::ThreeState, enlarge);
}

engine::Menu* FlashConvert::addSwfLayoutMenuSwitchPut(SSwfLayout* records, int count, engine::Node* parent, int z,
                                                      bool enlarge)
{
    return addMenu(records, records, count, parent, z, ButtonKind::ThreeState, enlarge);
}

engine::Menu* FlashConvert::addSwfLayoutMenuToggle(const SSwfLayout* records, int count, engine::Node* parent, int z)
{
    return addMenu(records, nullptr, count, parent, z, ButtonKind::ThreeState, false);
}

engine::Menu* FlashConvert::addSwfLayoutMenuTogglePut(SSwfLayout* records, int count, engine::Node* parent, int z)
{
    return addMenu(records, records, count, parent, z, ButtonKind::ThreeState, false);
}
