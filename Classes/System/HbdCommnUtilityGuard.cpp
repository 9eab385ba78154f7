/*
 * Controls which parts of the screen react to touches. One group puts a swallowing listener on a
 * node, so that nothing behind it is touched; the other finds, swaps, locks and frees menu
 * buttons. Locking uses the item's enabled flag as its memory: buttonLock acts on an enabled item
 * and buttonFree on a disabled one, which keeps the picture swaps in pairs. Missing nodes are
 * tolerated throughout.
 */
#include "System/HbdCommnUtility.h"

#include "Utility/kputil/KpLog.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"

namespace {

// A new sprite showing what the picture shows (its frame), or null.
engine::Node* copyPicture(engine::Node* picture)
{
    auto* sprite = dynamic_cast<engine::Sprite*>(picture);
    if (sprite == nullptr)
        return nullptr;
    engine::SpriteFrame* frame = sprite->getSpriteFrame();
    return frame != nullptr ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
}

// Normal and disabled pictures trade places; false when the item has no disabled picture.
bool swapNormalAndDisabled(engine::MenuItemSprite* item)
{
    if (item->getDisabledImage() == nullptr)
        return false;
    // Both copies are made before either picture is set. Otherwise the second copy would read the
    // picture just installed, and a failed copy would leave the item half changed.
    engine::Node* normal = copyPicture(item->getDisabledImage());
    engine::Node* disabled = copyPicture(item->getNormalImage());
    if (normal == nullptr || disabled == nullptr)
        return false;
    item->setNormalImage(normal);
    item->setDisabledImage(disabled);
    return true;
}

} // namespace

void CmUtil::touchEnableThisOnly(engine::Node* node)
{
    if (node == nullptr) {
        KPLOG("touchEnableThisOnly: no node");
        return;
    }
    engine::EventListenerTouchOneByOne* listener = getSimpleTouchListener(node);
    listener->setSwallowTouches(true);
    // The priority follows the scene graph, so the node's own buttons, drawn in front of it, still
    // get their touches before this listener swallows them.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}

// Drops the listeners registered on the node itself, including ones that touchEnableThisOnly did
// not add. The false leaves the listeners of its children in place.
void CmUtil::touchEnableThisOnlyRelease(engine::Node* node)
{
    if (node == nullptr) {
        KPLOG("touchEnableThisOnlyRelease: no node");
        return;
    }
    engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(node, false);
}

engine::EventListenerTouchOneByOne* CmUtil::getSimpleTouchListener(engine::Node* /*node*/)
{
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    // Returning true claims the touch. Swallowing works on claimed touches, so with false they
    // would pass through to the nodes behind.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    listener->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    listener->onTouchCancelled = [](engine::Touch*, engine::Event*) {};
    return listener;
}

// The same tag is used twice: first for the menu under the parent, then for the item inside that
// menu. Null comes back when either step fails or the child is no menu item.
engine::MenuItem* CmUtil::getSwfConvBtn(engine::Node* parent, int tag)
{
    engine::Node* menu = parent != nullptr ? parent->getChildByTag(tag) : nullptr;
    return menu != nullptr ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(tag)) : nullptr;
}

// Exchanges the normal and selected pictures, so a second call brings back the first look.
void CmUtil::chgSwfConvBtn(engine::Node* parent, int tag)
{
    auto* item = dynamic_cast<engine::MenuItemSprite*>(getSwfConvBtn(parent, tag));
    if (item == nullptr || item->getSelectedImage() == nullptr)
        return;
    engine::Node* normal = copyPicture(item->getSelectedImage());
    engine::Node* selected = copyPicture(item->getNormalImage());
    if (normal == nullptr || selected == nullptr)
        return;
    item->setNormalImage(normal);
    item->setSelectedImage(selected);
}

void CmUtil::disableSwfConvBtn(engine::Node* parent, int tag)
{
    if (engine::MenuItem* item = getSwfConvBtn(parent, tag))
        item->setEnabled(false);
}

void CmUtil::enableSwfConvBtn(engine::Node* parent, int tag)
{
    if (engine::MenuItem* item = getSwfConvBtn(parent, tag))
        item->setEnabled(true);
}

void CmUtil::buttonLock(engine::MenuItem* item)
{
    if (item == nullptr || !item->isEnabled())
        return;
    // A disabled item draws its disabled picture. Swapping first puts the normal picture there, so
    // the locked button keeps its usual look.
    if (auto* sprite = dynamic_cast<engine::MenuItemSprite*>(item))
        swapNormalAndDisabled(sprite);
    item->setEnabled(false);
}

// Undoes buttonLock and belongs in a pair with it. An item switched off through disableSwfConvBtn
// has not had its pictures swapped, so freeing it here would exchange them.
void CmUtil::buttonFree(engine::MenuItem* item)
{
    if (item == nullptr || item->isEnabled())
        return;
    if (auto* sprite = dynamic_cast<engine::MenuItemSprite*>(item))
        swapNormalAndDisabled(sprite);
    item->setEnabled(true);
}

// A delay of 0 or less leaves the button locked until someone calls buttonFree.
void CmUtil::buttonLockFree(engine::Ref* sender, float delay)
{
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    if (item == nullptr)
        return;
    buttonLock(item);
    if (delay > 0) {
        // An action on the item: it goes with the item when the item leaves first.
        item->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                                 engine::CallFunc::create([item] { buttonFree(item); })));
    }
}
