/*
 * Builds an item's sprite from its record and a shared sheet, then moves it by a fixed distance
 * per frame. MovingItem schedules that update only while on stage.
 */
#include "System/HbdItem.h"

#include "VelorinEngine/VleManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"

bool Item::initKind(const velorinengine::SItemInfo& info, const char* sheet, const char* prefix)
{
    velorinengine::VleManager::getInstance()->loadTexture(sheet);
    // With prefix material_no and number 12, init looks for the frame material_no12.png.
    return init(info, prefix + std::to_string(info.no));
}

bool Item::init(const velorinengine::SItemInfo& info, std::string name)
{
    if (name.empty())
        return false;
    name += ".png";
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (frame == nullptr || !initWithSpriteFrame(frame))
        return false;
    m_FileName = name;
    // Bottom centre, so the position is where the item's foot rests.
    setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    m_ItemInfo = &info;
    // Counted from creation, on stage or not.
    engine::Director::getInstance()->getActionManager()->addAction(
        engine::Sequence::create(engine::DelayTime::create(kGetEnableDelay),
                                 engine::CallFunc::create([this] { setIsGetEnable(true); })),
        this, false);
    return true;
}

void Item::update(float)
{
    // The frame time is ignored: at speed 2 the item drops 2 units each frame.
    setPositionY(getPositionY() - m_MoveSpeed);
}

void MovingItem::onEnter()
{
    Item::onEnter();
    scheduleUpdate();
}

void MovingItem::onExit()
{
    unscheduleUpdate();
    Item::onExit();
}
