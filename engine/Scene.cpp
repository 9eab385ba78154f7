/*
 * Makes a window-sized root node, sized once from the director during init().
 */
#include "engine/Scene.h"

#include "engine/Director.h"

namespace engine {

Scene* Scene::create()
{
    return createAutoreleased<Scene>();
}

bool Scene::init()
{
    // Keeps position meaning the bottom-left corner despite the centred anchor set next.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

} // namespace engine
