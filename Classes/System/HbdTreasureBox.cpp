/*
 * Runs a treasure box as a state machine stepped by update once a frame. knockBack starts the
 * sequence; from there some steps are taken by update itself and two by actions that call
 * nextStatus when they end, from Flying to Landed and from Open to Fading. The order of the Status
 * values is therefore part of the logic, since nextStatus just adds one.
 */
#include "System/HbdTreasureBox.h"

#include "System/Battle/HbdBattleServices.h"
#include "System/HbdConsum.h"
#include "System/HbdMaterial.h"
#include "Utility/kputil/Util.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Actions.h"
#include "engine/SpriteFrameCache.h"

TreasureBox* TreasureBox::create(const STreasureCreateInfo& info, bool coinPictureSwap)
{
    auto* box = new TreasureBox();
    if (!box->init(info, coinPictureSwap)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool TreasureBox::init(const STreasureCreateInfo& info, bool coinPictureSwap)
{
    m_CoinPictureSwap = coinPictureSwap;
    velorinengine::VleManager::getInstance()->loadTexture("ui_quest");
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("commn_ingitem_box_close.png");
    if (frame == nullptr || !initWithSpriteFrame(frame))
        return false;
    setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    m_Info = info;
    m_Status = Closed;
    return true;
}

void TreasureBox::onEnter()
{
    engine::Sprite::onEnter();
    scheduleUpdate();
}

void TreasureBox::onExit()
{
    unscheduleUpdate();
    engine::Sprite::onExit();
}

// Only marks the box; the flight starts in the next update. The status is not checked, so call it
// once, on a closed box. A y of 300 makes the box fly to 700 - 200 = 500.
void TreasureBox::knockBack(float y)
{
    BattleServices::current().playSe(SoundSeBoxKnock);
    m_Status = Knocked;
    m_KnockY = y + 200.0f;
    // The material goes into the quest record by the run (like a drop), so a retire keeps
    // nothing of it.
}

void TreasureBox::update(float)
{
    switch (m_Status) {
    case Closed:
    // The box scrolls only in these two states. While it flies, the MoveTo owns the position and a
    // scroll step would disturb it.
    case Gone: setPositionY(getPositionY() - m_MoveSpeed); break;
    case Knocked:
        // The status moves on before the action starts, so the next frame cannot start a second
        // flight. Landed follows after 0.5 + 0.3 seconds.
        m_Status = Flying;
        runAction(engine::Sequence::create(
            engine::EaseOut::create(engine::MoveTo::create(0.5f, engine::Vec2(getPositionX(), m_KnockY)), 2.5f),
            engine::DelayTime::create(0.3f), engine::CallFunc::create([this] { nextStatus(); })));
        break;
    case Landed:
        if (engine::SpriteFrame* open =
                engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("commn_ingitem_box_open.png"))
            setSpriteFrame(open);
        setLocalZOrder(Util::getInstance()->getUniqueNumToPlus() + 5003);
        m_Status = Open;
        break;
    case Open:
        // The picture pointer doubles as the "already shown" mark, as the box stays Open for many
        // frames while the content rises.
        if (m_ItemPicture == nullptr)
            showItem();
        break;
    case Fading:
        m_Status = Gone;
        runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeOut::create(0.5f)));
        break;
    default: break;
    }
}

void TreasureBox::showItem()
{
    Item* picture = nullptr;
    ESoundSe se = SoundSeBoxOpen;
    if (m_Info.kind == 1 && m_Info.consum != nullptr) {
        picture = Consum::create(*m_Info.consum);
        if (m_CoinPictureSwap)
            BattleCore::applyCoinPicture(picture, *m_Info.consum, BattleServices::current());
        // A consum with its own sound number replaces the box-open sound.
        if (m_Info.consum->useSeNo > 0)
            se = static_cast<ESoundSe>(m_Info.consum->useSeNo);
        m_EffectSts = TreasureEffectShown;
    } else if (m_Info.kind == 2 && m_Info.material != nullptr) {
        picture = Material::create(*m_Info.material);
    }
    if (picture == nullptr) {
        m_ItemPicture = this; // nothing to show; the box fades on
        m_Status = Fading;
        return;
    }
    m_ItemPicture = picture;
    picture->setUpdateZorder(false);
    picture->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
    addChild(picture);
    // The rise ends 0.8 seconds in and sets Fading. The picture then fades for 0.5 seconds while
    // the box waits as long, so the box fades after its content.
    picture->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.3f), engine::CallFunc::create([se] { BattleServices::current().playSe(se); }),
        engine::MoveBy::create(0.5f, engine::Vec2(0.0f, 50.0f)), engine::CallFunc::create([this] { nextStatus(); }),
        engine::FadeOut::create(0.5f)));
}
