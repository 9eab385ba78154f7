/*
 * Runs the hero picker as a small state machine over a HeroGrid window. selectHero stores the
 * slot's hero and the deck's members and opens the grid to touches; a tap then merely records the
 * block's tag in m_Chosen. The next update passes it to seqHeroEdit, which holds m_SeqStep at -1
 * while a refusal or the confirm popup is up. Those paths end by clearing m_Chosen and setting
 * m_SeqStep back to 0, and without both resets no further tap would be handled.
 */
#include "Layer/HbdLayerHeroEdit.h"

#include "Layer/HbdLayerHeroDetail.h"
#include "Layer/HeroGrid.h"
#include "System/Dialog/HbdDialog.h"
#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"

#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace velorin {

namespace {

} // namespace

// A failed init deletes the layer and gives null. A good one comes back autoreleased, so the
// caller has to add it to a parent or retain it.
LayerHeroEdit* LayerHeroEdit::create(const Callback& close, const Callback& update, const HeroCallback& add,
                                     const HeroCallback& change, const HeroCallback& pick, int tag)
{
    auto* layer = new LayerHeroEdit();
    if (!layer->init(close, update, add, change, pick, tag)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerHeroEdit::init(const Callback& close, const Callback& update, const HeroCallback& add,
                         const HeroCallback& change, const HeroCallback& pick, int tag)
{
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    m_Close = close;
    m_Update = update;
    m_Add = add;
    m_Change = change;
    m_Pick = pick;
    setTag(tag);
    engine::Node* shown = CmUtil::makeCmWindowM(
        this, kWindowTag,
        [this](engine::Ref* sender) {
            CmUtil::buttonLockFree(sender, 0.5f);
            playSe(SoundSeCancel);
            if (m_Close)
                m_Close();
        },
        0);
    if (shown == nullptr)
        return false;
    if (engine::Node* title = shown->getChildByTag(1000)) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(title))
            sprite->setSpriteFrame("edit_titlebg_00.png");
        CmUtil::setWindowTitleLabel(title, "title_hero_edit", true);
    }
    // A new sort order lays the blocks out again first, and the opener's update callback runs
    // after that.
    HeroGrid::addSortButton(
        shown,
        [this] {
            HeroGrid::openSortWindow(
                window(),
                [this] {
                    rebuild();
                    if (m_Update)
                        m_Update();
                });
        });
    HeroGrid::makeScroll(
        shown, [this](engine::Ref* sender, engine::Widget::TouchEventType type) { touchTableCb(sender, type); });
    // No slot is selected yet, so the grid starts dark. This comes after the sort button and the
    // scroll are made because it switches off the blocks and the sort item it finds.
    setTableCtlEnable(false);
    m_Sequence = 1;
    return true;
}

void LayerHeroEdit::onEnter()
{
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

void LayerHeroEdit::onExit()
{
    unscheduleUpdate();
    engine::LayerColor::onExit();
}

void LayerHeroEdit::update(float)
{
    if (m_Sequence == 1)
        seqHeroEdit();
}

// A hero of -1 means an empty slot and is accepted; kNoSlot is not, and leaving a slot goes
// through selectCancel. The deck's members are copied here, so a later change to the party is not
// seen until the next call.
void LayerHeroEdit::selectHero(int heroInSlot, int deck)
{
    if (heroInSlot < -1)
        return;
    m_HeroInSlot = heroInSlot;
    setTableCtlEnable(true);
    Playdata* pd = Playdata::getInstance();
    m_DeckHeroes.clear();
    for (int i = 0; i < pd->getPartyHeroNum(deck); ++i)
        m_DeckHeroes.push_back(pd->getHeroIndex(deck, i));
}

void LayerHeroEdit::selectCancel()
{
    setTableCtlEnable(false);
    // Comes before m_Chosen is cleared, because tintChosen finds the block through it.
    tintChosen(false);
    m_Chosen = -1;
    m_HeroInSlot = kNoSlot;
}

void LayerHeroEdit::setTableCtlEnable(bool enabled)
{
    engine::Node* shown = window();
    if (shown == nullptr)
        return;
    engine::Node* dark = shown->getChildByTag(kDarkTag);
    // The dark sheet is made the first time the grid is switched off; after that it is just shown
    // and hidden.
    if (!enabled && dark == nullptr) {
        const engine::Size size = shown->getContentSize();
        if (engine::Sprite* sprite = CmUtil::getSprite("commn_black_bg_00.png")) {
            const engine::Size picture = sprite->getContentSize();
            // The picture is stretched to the window's width less 15: a window 615 wide and a
            // picture 10 wide give a scale of 60. The lower bound of 1 keeps an empty picture from
            // dividing by zero.
            sprite->setScaleX((size.width - 15) / std::max(picture.width, 1.0f));
            sprite->setScaleY(380 / std::max(picture.height, 1.0f));
            sprite->setColor(engine::Color3B::BLACK);
            sprite->setOpacity(128);
            sprite->setPosition(size.width / 2, size.height / 2 - 5);
            shown->addChild(sprite, 3, kDarkTag);
            dark = sprite;
        }
    }
    if (dark != nullptr)
        dark->setVisible(!enabled);
    // The sheet is a plain sprite, so the touches are stopped on the blocks themselves.
    if (engine::ScrollView* view = HeroGrid::viewOf(shown)) {
        for (engine::Node* block : view->getInnerContainer()->getChildren())
            if (auto* button = dynamic_cast<engine::Widget*>(block))
                button->setTouchEnabled(enabled);
    }
    // The menu and the item inside it carry the same tag, hence the second lookup.
    if (engine::Node* menu = shown->getChildByTag(HeroGrid::kSortTag)) {
        if (auto* item = dynamic_cast<engine::MenuItem*>(menu->getChildByTag(HeroGrid::kSortTag)))
            item->setEnabled(enabled);
    }
}

// The first tap wins: while m_Chosen is set, further taps are dropped. The block's tag is the
// hero's index, and the deck is checked later, in seqHeroEdit.
void LayerHeroEdit::touchTableCb(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    if (!HeroGrid::pressed(sender, type))
        return;
    auto* block = dynamic_cast<engine::Node*>(sender);
    if (block == nullptr || m_Chosen >= 0 || m_HeroInSlot < -1)
        return;
    m_Chosen = block->getTag();
    playSe(SoundSeDecide);
    tintChosen(true);
}

void LayerHeroEdit::tintChosen(bool on)
{
    engine::ScrollView* view = HeroGrid::viewOf(window());
    engine::Node* block = view != nullptr && m_Chosen >= 0 ? view->getChildByTag(m_Chosen) : nullptr;
    if (block != nullptr)
        block->setColor(on ? engine::Color3B::YELLOW : engine::Color3B::WHITE);
}

void LayerHeroEdit::rebuild()
{
    engine::ScrollView* view = HeroGrid::viewOf(window());
    HeroGrid::rebuild(view,
                      [this](engine::Ref* sender, engine::Widget::TouchEventType type) { touchTableCb(sender, type); });
    // The new blocks take touches only while a slot is being filled.
    setTableCtlEnable(m_HeroInSlot >= -1);
    // The blocks are new, so a choice still pending needs its yellow again. With m_Chosen at -1
    // this does nothing.
    tintChosen(true);
}

// With hero 4 in the slot and a deck of 4 and 9, choosing 4 gets the first refusal, 9 the second,
// and 12 goes on to the confirm popup. The slot's own hero is tested first because it is normally
// a deck member too and would otherwise get the wrong message.
void LayerHeroEdit::seqHeroEdit()
{
    if (m_SeqStep != 0 || m_Chosen < 0 || m_HeroInSlot <= kNoSlot)
        return;
    // Keeps update from opening the same dialog again on every frame; closing the dialog sets it
    // back to 0.
    m_SeqStep = -1;
    if (m_Chosen == m_HeroInSlot) {
        refuse("comment_edit_cant_change_hero");
        return;
    }
    if (std::find(m_DeckHeroes.begin(), m_DeckHeroes.end(), m_Chosen) != m_DeckHeroes.end()) {
        refuse("comment_edit_cant_change_member");
        return;
    }
    openConfirm();
}

// Messages share kDialogTag, so an earlier one is removed first. If the dialog is already gone
// when its button fires, closed is called directly, so the step it releases does not stay held.
void LayerHeroEdit::showMessage(const char* key, const Callback& closed)
{
    removeChildByTag(kDialogTag);
    Dialog* dialog = CmUtil::makeSimpleYesDialog(key, [this, closed](engine::Ref* sender) {
        CmUtil::buttonLockFree(sender, 0.5f);
        playSe(SoundSeDecide);
        if (auto* shown = dynamic_cast<Dialog*>(getChildByTag(kDialogTag)))
            shown->popupClose(closed);
        else if (closed)
            closed();
    });
    if (dialog != nullptr)
        addChild(dialog, 4, kDialogTag);
}

void LayerHeroEdit::refuse(const char* key)
{
    showMessage(
        key,
        [this] {
            tintChosen(false);
            m_Chosen = -1;
            m_SeqStep = 0;
        });
}

void LayerHeroEdit::openConfirm()
{
    const SPlaydataHero* hero = Playdata::getInstance()->getDataHero(m_Chosen);
    const int chosen = m_Chosen;
    // Plays the closing animation on the detail's window, removes the popup, then runs the
    // follow-up. Without a window to animate, it does the last two at once.
    auto closeThen = [this](const Callback& then) {
        engine::Node* popup = getChildByTag(kConfirmTag);
        engine::Node* detail = popup != nullptr ? popup->getChildByTag(LayerHeroDetail::kWindowTag) : nullptr;
        auto done = [this, then] {
            removeChildByTag(kConfirmTag);
            if (then)
                then();
        };
        if (detail == nullptr) {
            done();
            return;
        }
        CmUtil::runClosePopupWindowAction(detail, done);
    };
    // The first button gives the choice up and frees the step for another tap. The second accepts
    // it: the slot stays selected until the closing message is confirmed, and selectCancel then
    // darkens the grid.
    const LayerHeroDetail::Callbacks buttons = {
        [this, chosen, closeThen] {
            if (m_Change)
                m_Change(chosen);
            closeThen([this] {
                tintChosen(false);
                m_Chosen = -1;
                m_SeqStep = 0;
            });
        },
        [this, chosen, closeThen] {
            closeThen([this] {
                showMessage("comment_edit_change_hero", [this] {
                    selectCancel();
                    m_SeqStep = 0;
                });
            });
            if (m_Pick)
                m_Pick(chosen);
            // Follows m_Pick, so the blocks are laid out after the opener has had its chance to
            // change the deck.
            rebuild();
        },
    };
    LayerHeroDetail* detail =
        hero != nullptr ? LayerHeroDetail::create(HeroDetailKindEdit, *hero, buttons, "", kConfirmTag, true, true)
                        : nullptr;
    if (detail == nullptr) {
        // Nothing to confirm with: the choice is let go.
        tintChosen(false);
        m_Chosen = -1;
        m_SeqStep = 0;
        return;
    }
    addChild(detail, 2, kConfirmTag);
    // Reached only with the popup in place; a failed one has returned above without telling the
    // opener.
    if (m_Add)
        m_Add(chosen);
}

} // namespace velorin
