/*
 * Builds a widget container, moving the anchor only after the base set-up succeeds.
 */
#include "engine/Layout.h"

namespace engine {

Layout* Layout::create()
{
    return createAutoreleased<Layout>();
}

bool Layout::init()
{
    if (!Widget::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    return true;
}

} // namespace engine
