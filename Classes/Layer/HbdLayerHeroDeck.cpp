/*
 * Builds the deck strip and keeps its nodes, the selection and the player state in step. init lays
 * out the pages and the first update scrolls to the active deck; after that, page events go
 * through changeDeckCb and touches through touchDeckToIndexCb. Both work on m_DeckIndex and
 * m_SelectedSlot, where -1 means none. A change of heroes is written to Playdata first and
 * fillPage then redraws from it, so the pages keep no hero data of their own. Nodes are found by
 * tag when needed, not held in members, so a lookup can come back null.
 */
#include "Layer/HbdLayerHeroDeck.h"

#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/Localization.h"
#include "VelorinEngine/VleIF.h"
#include "VelorinEngine/VleManager.h"

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Layout.h"
#include "engine/PageView.h"
#include "engine/Sprite.h"

namespace velorin {

namespace {

// The page takes the height of the window picture; 170 stands in when the picture cannot be had,
// so the pages still get a usable size.
engine::Size pageSize()
{
    engine::Sprite* window = CmUtil::getSprite("commn_window_00.png");
    const float height = window != nullptr ? window->getContentSize().height : 170.0f;
    return engine::Size(640, height);
}

// The value is computed from level, weapon and armor on each call. A null hero or one without a
// master record gives a single space, which fillPage can still put in a label.
std::string hitPointText(const SPlaydataHero* hero)
{
    const velorinengine::SHeroInfo* info =
        hero != nullptr ? velorinengine::VleIF::getInstance()->getHeroInfo(hero->heroId) : nullptr;
    if (info == nullptr)
        return " ";
    const int hp = velorinengine::VleManager::getInstance()->getMax(1, info, hero->lv, hero->weaponId, hero->armorId);
    return Localization::getInstance()->getString("word_hitpoint") + ":" + std::to_string(hp);
}

} // namespace

LayerHeroDeck* LayerHeroDeck::create(const SlotCallback& onSlot, const Callback& onCancel, int tag)
{
    auto* layer = new LayerHeroDeck();
    if (!layer->init(onSlot, onCancel, tag)) {
        // Not yet autoreleased, so nothing else would free the layer after a failed init.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerHeroDeck::init(const SlotCallback& onSlot, const Callback& onCancel, int tag)
{
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    m_OnSlot = onSlot;
    m_OnCancel = onCancel;
    setTag(tag);
    initDeck();
    const SSwfLayout pictures[] = {{"commn_subscr_deckbg", 16, 190, 1, 1, 1, kDeckBackgroundTag},
                                   {"commn_partychange_00", 7, 250, 1, 1, 1, kLeftArrowTag},
                                   {"commn_partychange_01", 593, 250, 1, 1, 1, kRightArrowTag}};
    FlashConvert::getInstance()->addSwfLayout(pictures, 3, this);
    // The label starts empty; changeDeckCb writes the deck number into it when a page becomes the
    // current one.
    if (engine::Node* background = getChildByTag(kDeckBackgroundTag)) {
        engine::Label* label = engine::Label::createWithSystemFont("", CmUtil::kFont, 18);
        label->setAnchorPoint(engine::Vec2(0, 0.5f));
        label->setPosition(30, background->getContentSize().height / 2 + 2);
        background->addChild(label, 0, kDeckLabelTag);
    }
    CmUtil::runSideLoopAction(getChildByTag(kLeftArrowTag), 0);
    CmUtil::runSideLoopAction(getChildByTag(kRightArrowTag), 1);
    // Sequence 1 with step 0 arms the one scroll that update makes.
    m_Sequence = 1;
    m_SeqStep = 0;
    return true;
}

void LayerHeroDeck::onEnter()
{
    engine::LayerColor::onEnter();
    scheduleUpdate();
}

void LayerHeroDeck::onExit()
{
    unscheduleUpdate();
    engine::LayerColor::onExit();
}

// Acts once: the step becomes -1 after the scroll, so later frames return at the first test. A
// negative active deck is shown as page 0.
void LayerHeroDeck::update(float)
{
    if (m_Sequence != 1 || m_SeqStep != 0)
        return;
    if (engine::PageView* pages = getPageView())
        pages->scrollToPage(std::max(Playdata::getInstance()->getDataUseParty(), 0));
    m_SeqStep = -1;
}

engine::PageView* LayerHeroDeck::getPageView() const
{
    return dynamic_cast<engine::PageView*>(getChildByTag(kPageViewTag));
}

// A negative deck, which m_DeckIndex holds before the first page event, is turned away here and
// never reaches getPage.
engine::Node* LayerHeroDeck::slotButton(int deck, int slot) const
{
    engine::PageView* pages = getPageView();
    engine::Layout* page = pages != nullptr && deck >= 0 ? pages->getPage(deck) : nullptr;
    return page != nullptr ? page->getChildByTag(kSlotTag + slot) : nullptr;
}

void LayerHeroDeck::initDeck()
{
    removeChildByTag(kPageViewTag);
    const engine::Size size = pageSize();
    engine::PageView* pages = engine::PageView::create();
    pages->setTouchEnabled(true);
    pages->setContentSize(size);
    // Position and height always add up to 941, whatever the picture's height: the fallback height
    // of 170 gives y = 771.
    pages->setPosition(engine::Vec2(0, 941 - size.height));
    for (int deck = 0; deck < kDecks; ++deck) {
        engine::Layout* page = engine::Layout::create();
        page->setContentSize(size);
        fillPage(page, deck, true);
        pages->addPage(page);
    }
    // The event type is ignored; changeDeckCb decides by comparing page numbers whether there is
    // anything to do.
    pages->addEventListener([this](engine::Ref*, engine::PageView::EventType) { changeDeckCb(); });
    addChild(pages, 0, kPageViewTag);
    pages->scrollToPage(std::max(Playdata::getInstance()->getDataUseParty(), 0));
}

// Rebuilds the page from the player state, so it serves both the first build and each refresh.
// Everything on the page is removed first, including a slot's yellow tint, and node pointers taken
// earlier must not be used afterwards. labelEmpty decides whether a slot without a known hero
// still gets a blank hit point label.
void LayerHeroDeck::fillPage(engine::Layout* page, int deck, bool labelEmpty)
{
    page->removeAllChildren();
    const engine::Size size = page->getContentSize();
    if (engine::Sprite* window = CmUtil::getSprite("commn_window_00.png")) {
        window->setPosition(size.width / 2 + 10, size.height / 2);
        page->addChild(window);
    }
    Playdata* pd = Playdata::getInstance();
    for (int slot = 0; slot < Playdata::kDeckSlots; ++slot) {
        // Slots sit 140 apart: slot 0 at 95, slot 1 at 235, slot 2 at 375. Their block tags run
        // from kSlotTag and the label tags from kHitPointTag, 4 higher, so the two ranges stay
        // apart for up to four slots.
        const float x = static_cast<float>(slot) * 140 + 95;
        const int heroIndex = pd->getHeroIndex(deck, slot);
        engine::Button* button = CmUtil::makeHeroBlockButton(
            nullptr, page, engine::Vec2(x, 85), heroIndex, kSlotTag + slot,
            [this](engine::Ref* sender, engine::Widget::TouchEventType type) { touchDeckToIndexCb(sender, type); });
        const SPlaydataHero* hero = pd->getDataHero(heroIndex);
        const velorinengine::SHeroInfo* info =
            hero != nullptr ? velorinengine::VleIF::getInstance()->getHeroInfo(hero->heroId) : nullptr;
        if (button != nullptr && info != nullptr) {
            const velorinengine::SSkillInfo* skill =
                velorinengine::VleIF::getInstance()->getHeroSkillInfo(info->skillNo);
            engine::Node* figure = button->getChildByTag(kFigureTag);
            // The type is appended to a fixed 0, so type 3 asks for quest_cockpit_skill_03.png;
            // the names fit one-digit types.
            engine::Sprite* icon =
                skill != nullptr ? CmUtil::getSprite("quest_cockpit_skill_0" + std::to_string(skill->type) + ".png")
                                 : nullptr;
            if (icon != nullptr) {
                icon->setAnchorPoint(engine::Vec2(0, 0));
                icon->setPosition(-5, -8);
                (figure != nullptr ? figure : static_cast<engine::Node*>(button))->addChild(icon, -1);
            }
        }
        if (info == nullptr && !labelEmpty)
            continue;
        engine::Label* label = engine::Label::createWithSystemFont(hitPointText(hero), CmUtil::kFont, 25);
        label->setPosition(x, 22);
        page->addChild(label, 0, kHitPointTag + slot);
    }
}

// Refilling the pages loses the tint, so a slot that is still selected is coloured again at the
// end.
void LayerHeroDeck::updateDeck()
{
    engine::PageView* pages = getPageView();
    if (pages == nullptr)
        return;
    for (int deck = 0; deck < kDecks; ++deck)
        if (engine::Layout* page = pages->getPage(deck))
            fillPage(page, deck, false);
    if (m_DeckIndex >= 0 && m_SelectedSlot >= 0)
        tint(m_DeckIndex, m_SelectedSlot, true);
}

// Needs a selected slot, since m_DeckIndex and m_SelectedSlot are handed to the player state as
// they stand. m_OnCancel is not called on this path.
void LayerHeroDeck::selectHero(int heroIndex)
{
    if (heroIndex < 0)
        return;
    Playdata::getInstance()->setDataPartyHero(heroIndex, m_DeckIndex, m_SelectedSlot);
    // Cleared before the refresh; otherwise updateDeck would tint the slot that was just filled.
    m_SelectedSlot = -1;
    updateDeck();
}

void LayerHeroDeck::tint(int deck, int slot, bool selected)
{
    if (engine::Node* button = slotButton(deck, slot))
        button->setColor(selected ? engine::Color3B::YELLOW : engine::Color3B::WHITE);
}

void LayerHeroDeck::changeDeckCb()
{
    engine::PageView* pages = getPageView();
    if (pages == nullptr)
        return;
    const int page = static_cast<int>(pages->getCurrentPageIndex());
    // Repeated events for the same page end here, so the sound, the cancel and the write to the
    // player state happen once per change.
    if (page == m_DeckIndex)
        return;
    // The first page reported after creation is not a turn by the player, so it makes no sound and
    // cancels nothing. On a real turn m_OnCancel runs while both getters still return the old deck
    // and slot.
    if (m_DeckIndex >= 0) {
        playSe(SoundSeDecide);
        if (m_SelectedSlot >= 0) {
            tint(m_DeckIndex, m_SelectedSlot, false);
            if (m_OnCancel)
                m_OnCancel();
        }
    }
    m_DeckIndex = page;
    m_SelectedSlot = -1;
    Playdata::getInstance()->setDataUseParty(page);
    // The arrows show only where a neighbour exists: page 0 hides the left one, page 3, the last
    // of four, the right one.
    if (engine::Node* left = getChildByTag(kLeftArrowTag))
        left->setVisible(page != 0);
    if (engine::Node* right = getChildByTag(kRightArrowTag))
        right->setVisible(page < kDecks - 1);
    engine::Node* background = getChildByTag(kDeckBackgroundTag);
    if (auto* label =
            background != nullptr ? dynamic_cast<engine::Label*>(background->getChildByTag(kDeckLabelTag)) : nullptr)
        label->setString(Localization::getInstance()->getString("word_deck") + std::to_string(page + 1));
}

void LayerHeroDeck::touchDeckToIndexCb(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr)
        return;
    switch (type) {
    case engine::Widget::TouchEventType::BEGAN: button->setScale(1.05f); return;
    case engine::Widget::TouchEventType::CANCELED: button->setScale(1.0f); return;
    case engine::Widget::TouchEventType::ENDED: break;
    default: return;
    }
    button->setScale(1.0f);
    playSe(SoundSeDecide);
    // The tag carries the slot: 2000012 - 2000011 = 1. Touches are ignored until a first page
    // event has set m_DeckIndex.
    const int slot = button->getTag() - kSlotTag;
    if (m_DeckIndex < 0 || slot < 0 || slot >= Playdata::kDeckSlots)
        return;
    if (m_SelectedSlot < 0) {
        m_SelectedSlot = slot;
        tint(m_DeckIndex, slot, true);
        if (m_OnSlot)
            m_OnSlot(m_DeckIndex, slot);
        return;
    }
    if (m_SelectedSlot == slot) {
        tint(m_DeckIndex, slot, false);
        m_SelectedSlot = -1;
        if (m_OnCancel)
            m_OnCancel();
        return;
    }
    if (getPageView() == nullptr)
        return;
    // The callback runs while the first slot is still selected, and that slot is read only
    // afterwards, so the callback must leave the selection alone.
    if (m_OnCancel)
        m_OnCancel();
    const int selected = m_SelectedSlot;
    tint(m_DeckIndex, selected, false);
    tint(m_DeckIndex, slot, false);
    Playdata* pd = Playdata::getInstance();
    // Both heroes are read before either is written. With hero 5 in slot 0 and hero 8 in slot 2, 5
    // goes to slot 2 and 8 to slot 0; reading after the first write could return the hero just
    // stored.
    const int a = pd->getHeroIndex(m_DeckIndex, selected);
    const int b = pd->getHeroIndex(m_DeckIndex, slot);
    pd->setDataPartyHero(a, m_DeckIndex, slot);
    pd->setDataPartyHero(b, m_DeckIndex, selected);
    m_SelectedSlot = -1;
    changeDeckHero(m_DeckIndex, selected, slot);
}

void LayerHeroDeck::changeDeckHero(int deck, int, int)
{
    // Both slots show what the player state now holds; rebuilt after this touch, as the touched
    // block is still dispatching.
    engine::PageView* pages = getPageView();
    engine::Layout* page = pages != nullptr ? pages->getPage(deck) : nullptr;
    if (page == nullptr)
        return;
    // The page is looked up again when the delayed call runs, because it may be gone by then. The
    // deck number is captured, so turning the page in between does not redirect the refill.
    scheduleOnce(
        [this, deck](float) {
            engine::PageView* view = getPageView();
            if (engine::Layout* shown = view != nullptr ? view->getPage(deck) : nullptr)
                fillPage(shown, deck, true);
        },
        0, "changeDeckHero");
}

} // namespace velorin
