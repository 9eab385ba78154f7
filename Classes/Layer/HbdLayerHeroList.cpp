/*
 * Shows the owned heroes in a HeroGrid window and turns a tap into one call to the opener. The
 * touch callback stores the block's tag in m_Pending, and update, scheduled while the layer is on
 * stage, hands it to m_Select. Sorting and outside changes both go through updateScroll, which
 * makes the blocks anew.
 */
#include "Layer/HbdLayerHeroList.h"

#include "Layer/HeroGrid.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdSound.h"

#include "engine/MenuItem.h"
#include "engine/Sprite.h"

namespace velorin {

LayerHeroList* LayerHeroList::create(const SHeroListInfo& info, const Callback& back, const SelectCallback& select,
                                     int tag)
{
    auto* layer = new LayerHeroList();
    if (!layer->init(info, back, select, tag)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerHeroList::init(const SHeroListInfo& info, const Callback& back, const SelectCallback& select, int tag)
{
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    m_Back = back;
    m_Select = select;
    setTag(tag);
    engine::Node* shown = CmUtil::makeCmWindowL(
        this, kWindowTag,
        [this](engine::Ref* sender) {
            // The button is locked before m_Back runs, so a second press cannot send the call
            // twice.
            CmUtil::buttonLock(dynamic_cast<engine::MenuItem*>(sender));
            playSe(SoundSeCancel);
            if (m_Back)
                m_Back();
        },
        0);
    if (shown == nullptr)
        return false;
    if (engine::Node* title = shown->getChildByTag(1000)) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(title))
            sprite->setSpriteFrame(info.titlePicture);
        CmUtil::setWindowTitleLabel(title, info.titleKey, true);
    }
    HeroGrid::addSortButton(
        shown,
        [this] {
            HeroGrid::openSortWindow(
                window(), [this] { updateScroll(); });
        });
    HeroGrid::makeScroll(
        shown, [this](engine::Ref* sender, engine::Widget::TouchEventType type) { touchTableCb(sender, type); });
    // Until this is set, update ignores taps.
    m_Sequence = 1;
    return true;
}

void LayerHeroList::onEnter()
{
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

void LayerHeroList::onExit()
{
    unscheduleUpdate();
    engine::LayerColor::onExit();
}

void LayerHeroList::update(float)
{
    if (m_Sequence != 1 || m_SeqStep != 0 || m_Pending < 0)
        return;
    const int chosen = m_Pending;
    // Cleared before the call, so each tap is delivered once. No member is touched after m_Select,
    // which leaves the opener free to change the list from inside it.
    m_Pending = -1;
    if (m_Select)
        m_Select(chosen);
}

// New blocks need their touch callback again, so it is passed on every rebuild.
void LayerHeroList::updateScroll()
{
    HeroGrid::rebuild(
        HeroGrid::viewOf(window()),
        [this](engine::Ref* sender, engine::Widget::TouchEventType type) { touchTableCb(sender, type); });
}

// Block tags are hero indexes from 0 up, which leaves -1 free to mean no tap. A second tap before
// the next update is dropped.
void LayerHeroList::touchTableCb(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    auto* block = dynamic_cast<engine::Node*>(sender);
    if (!HeroGrid::pressed(sender, type) || block == nullptr || m_Pending >= 0)
        return;
    m_Pending = block->getTag();
    playSe(SoundSeDecide);
}

} // namespace velorin
