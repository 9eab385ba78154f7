/*
 * Builds the guide's figure through People::init and returns it autoreleased, or null when that
 * fails, so the caller must parent or retain it.
 */
#include "System/Character/HbdNavigator.h"

Navigator* Navigator::create(const velorinengine::SPeopleInfo& info, ECharDirection direction)
{
    auto* navigator = new Navigator();
    if (!navigator->init(info, direction)) {
        delete navigator;
        return nullptr;
    }
    navigator->autorelease();
    return navigator;
}

bool Navigator::init(const velorinengine::SPeopleInfo& info, ECharDirection direction)
{
    return People::init(info, direction);
}
