/*
 * Supplies window-sized layers whose touch handlers do nothing until a subclass overrides them.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

namespace engine {

Layer* Layer::create()
{
    return createAutoreleased<Layer>();
}

bool Layer::init()
{
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Layer::onTouchBegan(Touch*, Event*)
{
    // False leaves the touch unclaimed, so other listeners can still receive it.
    return false;
}

void Layer::onTouchMoved(Touch*, Event*) {}

void Layer::onTouchEnded(Touch*, Event*) {}

void Layer::onTouchCancelled(Touch*, Event*) {}

} // namespace engine
