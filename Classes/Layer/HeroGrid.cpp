/*
 * Lays the player's heroes out as a grid of touchable blocks in a vertical scroll view and runs
 * the button and window that sort them. No state is kept here: the heroes and their order live in
 * Playdata, and the nodes are found again by tag in the caller's window. makeScroll sizes the view
 * and fills it through addHero. After a sort the data has a new order but the blocks do not, so
 * the sorted callback is the caller's moment to call rebuild.
 */
#include "Layer/HeroGrid.h"

#include "System/HbdPlaydata.h"
#include "System/HbdSound.h"
#include "System/ScrollBar.h"
#include "Utility/kputil/FlashConvert.h"

#include "engine/Button.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

#include <algorithm>

namespace velorin {

namespace {

// The picture sets the grid's pitch; 128 by 128 stands in when the sprite cannot be had, so the
// layout never works with a null picture.
engine::Size blockSize()
{
    engine::Sprite* picture = CmUtil::getSprite("commn_black_bg_00.png");
    return picture != nullptr ? picture->getContentSize() : engine::Size(128, 128);
}

float contentHeight()
{
    // Rounds up, so a part-filled last row counts: with five columns, 11 heroes give (11 + 4) / 5
    // = 3 rows, and no heroes give 0.
    const int rows = (Playdata::getInstance()->getHeroNum() + HeroGrid::kColumns - 1) / HeroGrid::kColumns;
    // The 18 is the row gap addHero also uses; change both together or the last rows no longer fit
    // the content height.
    return static_cast<float>(rows) * (blockSize().height + 18);
}

// Searches every slot of every deck, so a hero counts as a party member even when its deck is not
// the one in use.
bool inAnyDeck(int heroIndex)
{
    Playdata* pd = Playdata::getInstance();
    for (int deck = 0; deck < pd->getUnitNum(); ++deck) {
        for (int slot = 0; slot < Playdata::kDeckSlots; ++slot)
            if (pd->getHeroIndex(deck, slot) == heroIndex)
                return true;
    }
    return false;
}

void addIcon(engine::Node* block, const char* picture, const engine::Vec2& anchor, const engine::Vec2& position,
             int tag)
{
    if (engine::Sprite* icon = CmUtil::getSprite(picture)) {
        icon->setAnchorPoint(anchor);
        icon->setPosition(position);
        block->addChild(icon, 1, tag);
    }
}

} // namespace

engine::ScrollView* HeroGrid::makeScroll(engine::Node* window, const CmUtil::TouchCallback& touch)
{
    return makeScroll(window, touch, SPlace());
}

engine::ScrollView* HeroGrid::makeScroll(engine::Node* window, const CmUtil::TouchCallback& touch, const SPlace& place)
{
    if (window == nullptr)
        return nullptr;
    const engine::Size size = window->getContentSize();
    const float inner = contentHeight();
    const float viewHeight = size.height - place.margin;
    engine::ScrollView* view = engine::ScrollView::create();
    view->setTouchEnabled(true);
    view->setBounceEnabled(true);
    view->setDirection(engine::ScrollView::Direction::VERTICAL);
    view->setContentSize(engine::Size(size.width, viewHeight));
    view->setInnerContainerSize(engine::Size(size.width, inner));
    view->setPosition(engine::Vec2(0, place.bottom));
    const int barTag = place.barTag;
    // The bar is looked up at each scroll event because it is added after the view, and not at all
    // when the list fits.
    view->addEventListener([window, barTag](engine::Ref* sender, engine::ScrollView::EventType) {
        auto* bar = dynamic_cast<ScrollBar*>(window->getChildByTag(barTag));
        if (bar != nullptr)
            bar->updateBar(dynamic_cast<engine::ScrollView*>(sender));
    });
    window->addChild(view, 0, place.viewTag);
    addHero(view, inner, touch);
    if (inner > viewHeight) {
        window->addChild(ScrollBar::create(viewHeight, inner, engine::Vec2(size.width - 23, place.bottom), -1), 0,
                         barTag);
    }
    return view;
}

void HeroGrid::addHero(engine::ScrollView* view, float height, const CmUtil::TouchCallback& touch)
{
    if (view == nullptr)
        return;
    const engine::Size block = blockSize();
    // Rows hang down from the top edge. When the content is shorter than the view, the view's
    // height is used, so a few heroes start at the top instead of the bottom.
    const float top = std::max(view->getContentSize().height, height);
    const int count = Playdata::getInstance()->getHeroNum();
    for (int i = 0; i < count; ++i) {
        const float column = static_cast<float>(i % kColumns);
        const float row = static_cast<float>(i / kColumns);
        // Positions are block centres. With 128 by 128 blocks and five columns, hero 7 is in
        // column 2, row 1: x = 2 * 144 + 64 + 20 = 372, y = top - 146 - 64.
        const engine::Vec2 position(column * (block.width + 16) + block.width / 2 + 20,
                                    top - row * (block.height + 18) - block.height / 2);
        engine::Button* button = CmUtil::makeHeroBlockButton(nullptr, view, position, i, i, touch);
        if (button == nullptr)
            continue;
        const SPlaydataHero* hero = Playdata::getInstance()->getDataHero(i);
        if (hero != nullptr && hero->position == HeroPositionRental) {
            addIcon(button, "commn_icon_rentalhero.png", engine::Vec2(1, 1),
                    engine::Vec2(block.width - 2, block.height + 3), kRentalIconTag);
        }
        if (inAnyDeck(i))
            addIcon(button, "commn_icon_partymember.png", engine::Vec2(0, 1), engine::Vec2(2, block.height + 3),
                    kPartyIconTag);
    }
}

// Each block is built with its hero's index at that time, so after the order or number of heroes
// changes the old blocks would stand for other heroes. The content height is kept, not worked out
// again.
void HeroGrid::rebuild(engine::ScrollView* view, const CmUtil::TouchCallback& touch)
{
    if (view == nullptr)
        return;
    view->removeAllChildren();
    addHero(view, view->getInnerContainerSize().height, touch);
}

// Finds only a view added under kScrollViewTag; one made with another viewTag in its SPlace gives
// null.
engine::ScrollView* HeroGrid::viewOf(engine::Node* window)
{
    return window != nullptr ? dynamic_cast<engine::ScrollView*>(window->getChildByTag(kScrollViewTag)) : nullptr;
}

void HeroGrid::addSortButton(engine::Node* window, const CmUtil::Callback& opened)
{
    if (window == nullptr)
        return;
    SSwfLayout sort{"commn_button_sort00", 465, 808, 0, 1, 1, kSortTag, [opened](engine::Ref* sender) {
                        CmUtil::buttonLockFree(sender, 0.5f);
                        playSe(SoundSeDecide);
                        if (opened)
                            opened();
                    }};
    FlashConvert::getInstance()->addSwfLayoutMenuSwitchPut(&sort, 1, window, 0, true);
}

// Does nothing while a sort window is already open under its tag.
void HeroGrid::openSortWindow(engine::Node* window, const CmUtil::Callback& sorted)
{
    if (window == nullptr || window->getChildByTag(kSortWindowTag) != nullptr)
        return;
    engine::Node* sortWindow = CmUtil::makeSortSelectWindow(
        window, SortTargetHero,
        [window, sorted](engine::Ref* sender, engine::Widget::TouchEventType type) {
            engine::Node* shown = window->getChildByTag(kSortWindowTag);
            auto* button = dynamic_cast<engine::Node*>(sender);
            // A second lift while the window closes sorts nothing more.
            if (!pressed(sender, type) || shown == nullptr || button == nullptr)
                return;
            // Dropping the tag marks the window as closing: the lookup above then finds null,
            // though the node stays a child until its closing action ends.
            shown->setTag(-1);
            playSe(SoundSeSort);
            sortByTag(button->getTag());
            if (sorted)
                sorted();
            CmUtil::runClosePopupWindowAction(shown, [shown] { shown->removeFromParent(); });
        },
        1);
    if (sortWindow != nullptr)
        sortWindow->setTag(kSortWindowTag);
}

// The button's tag doubles as the sort key. An unlisted tag leaves the order alone and returns
// false.
bool HeroGrid::sortByTag(int tag)
{
    switch (tag) {
    case CharSortLevel:
    case CharSortRarity:
    case CharSortMaxHp:
    case CharSortMaxAtk:
    case CharSortMaxDef: Playdata::getInstance()->sortHero(tag); return true;
    default: return false;
    }
}

// True only when the touch is lifted on the button. It also scales the button, so call it for
// every event and before other conditions, or a short-circuit could leave the button enlarged.
bool HeroGrid::pressed(engine::Ref* sender, engine::Widget::TouchEventType type)
{
    auto* node = dynamic_cast<engine::Node*>(sender);
    switch (type) {
    case engine::Widget::TouchEventType::BEGAN:
        if (node != nullptr)
            node->setScale(1.05f);
        return false;
    case engine::Widget::TouchEventType::CANCELED:
        if (node != nullptr)
            node->setScale(1.0f);
        return false;
    case engine::Widget::TouchEventType::ENDED:
        if (node != nullptr)
            node->setScale(1.0f);
        return true;
    default: return false;
    }
}

} // namespace velorin
