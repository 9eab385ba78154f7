/*
 * Gives windows their opening animation, grey backdrop, touch blocking, blinking icon and labels.
 * Everything is static and keeps no state of its own: the backdrop, the blink and the touch
 * listener live on the nodes passed in or on their children.
 */
#include "System/WindowActions.h"

#include "System/Dialog/HbdDialog.h"

#include "Utility/kputil/Localization.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouch.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"

engine::Color4B WindowActions::grayoutColor()
{
    return engine::Color4B(0, 0, 0, 180);
}

void WindowActions::openPopup(engine::Node* window, const std::function<void()>& done, engine::Node* under)
{
    if (window == nullptr)
        return;
    if (under != nullptr) {
        engine::LayerColor* grey = engine::LayerColor::create(grayoutColor(), 640, 1136);
        const engine::Size& size = under->getContentSize();
        // Cancels the offset of a centre-anchored, unscaled node, so the layer starts at the
        // origin of that node's parent: a 600 x 400 node at (320, 568) has its corner at (20,
        // 368), and the grey goes to (-20, -368).
        grey->setPosition(size.width / 2 - under->getPositionX(), size.height / 2 - under->getPositionY());
        under->addChild(grey, kGrayoutZ, kGrayoutTag);
    }
    window->setScale(0.001f);
    window->runAction(engine::Sequence::create(engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, 1.0f)),
                                               done ? engine::CallFunc::create(done) : nullptr));
}

void WindowActions::swallowTouches(engine::Node* node)
{
    if (node == nullptr)
        return;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // True for a touch at any position, not just on the node; without it the listener would not
    // claim the touch and nothing would be swallowed.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    listener->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    listener->onTouchCancelled = [](engine::Touch*, engine::Event*) {};
    listener->setSwallowTouches(true);
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
}

void WindowActions::releaseTouches(engine::Node* node)
{
    // False leaves the listeners of child nodes in place.
    if (node != nullptr)
        engine::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(node, false);
}

void WindowActions::blinkNextIcon(engine::Node* dialog)
{
    // A dialog without a window or icon is left alone.
    engine::Node* window = dialog != nullptr ? dialog->getChildByTag(dialogtag::kWindow) : nullptr;
    engine::Node* icon = window != nullptr ? window->getChildByTag(dialogtag::kNextIcon) : nullptr;
    if (icon == nullptr)
        return;
    icon->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::Hide::create(), engine::DelayTime::create(0.5f), engine::Show::create(),
                                 engine::DelayTime::create(0.5f))));
}

std::string WindowActions::localized(const std::string& key)
{
    return Localization::getInstance()->getString(key);
}

engine::Label* WindowActions::addLabel(engine::Node* parent, const std::string& text, float size,
                                       const engine::Vec2& anchor, const engine::Vec2& position, int tag, int z)
{
    engine::Label* label = engine::Label::createWithSystemFont(text, "MTLmr3m", size);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    // Without a parent the label comes back unattached, and the caller must add or retain it
    // before the autorelease pool drops it.
    if (parent != nullptr)
        parent->addChild(label, z, tag);
    return label;
}
