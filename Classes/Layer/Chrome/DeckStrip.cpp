/*
 * Adds a caption and two arrows to a screen that pages through decks, and keeps them in step with
 * its page view. The parts are found by tag on the screen's layer, so no state is held here. The
 * strip is laid out once; after a page change the caller refreshes the arrows and the deck number
 * through their own methods.
 */
#include "Layer/Chrome/DeckStrip.h"

#include "System/HbdCommnUtility.h"
#include "Utility/kputil/FlashConvert.h"
#include "Utility/kputil/Localization.h"

#include "engine/Label.h"
#include "engine/PageView.h"

#include <array>

namespace velorin {

namespace {

// Null when there is no layer, no child under the tag, or a child of another type.
const engine::PageView* pageView(engine::Node* screenLayer)
{
    return screenLayer != nullptr ? dynamic_cast<engine::PageView*>(screenLayer->getChildByTag(DeckStrip::kPageView))
                                  : nullptr;
}

} // namespace

void DeckStrip::addHeroDeckEditLeftRight(engine::Node* screenLayer)
{
    if (screenLayer == nullptr)
        return;
    std::array<SSwfLayout, 3> records{};
    const std::array<const char*, 3> names{"commn_subscr_deckbg", "commn_partychange_00", "commn_partychange_01"};
    const std::array<engine::Vec2, 3> places{engine::Vec2(16, 190), engine::Vec2(7, 250), engine::Vec2(593, 250)};
    const std::array<int, 3> tags{kCaption, kLeftArrow, kRightArrow};
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].name = names[i];
        records[i].x = places[i].x;
        records[i].y = places[i].y;
        records[i].z = 1;
        records[i].tag = tags[i];
    }
    FlashConvert::getInstance()->addSwfLayout(records.data(), static_cast<int>(records.size()), screenLayer);
    if (engine::Node* caption = screenLayer->getChildByTag(kCaption)) {
        // Starts out empty: the number appears when updateDeckNo() is called, which the layout
        // does not do itself.
        engine::Label* text = engine::Label::createWithSystemFont("", "MTLmr3m", 18);
        // Anchored at its left edge, so a longer text grows to the right from x = 30.
        text->setAnchorPoint(engine::Vec2(0, 0.5f));
        text->setPosition(30, caption->getContentSize().height / 2 + 2);
        caption->addChild(text, 1, kCaptionText);
    }
    setArrowFatAnim(screenLayer->getChildByTag(kLeftArrow), 0);
    setArrowFatAnim(screenLayer->getChildByTag(kRightArrow), 1);
    // Needs the page view to be on the layer already; without it the arrows keep the visibility
    // they were created with.
    visibleEditLeftRight(screenLayer);
}

void DeckStrip::visibleEditLeftRight(engine::Node* screenLayer)
{
    const engine::PageView* pages = pageView(screenLayer);
    if (pages == nullptr)
        return;
    const auto page = pages->getCurrentPageIndex();
    // Signed on purpose: with no pages, pageCount - 1 is -1 and the right arrow stays hidden,
    // where an unsigned count would wrap to a huge number and show it.
    const auto pageCount = static_cast<ssize_t>(pages->getPages().size());
    if (engine::Node* left = screenLayer->getChildByTag(kLeftArrow))
        left->setVisible(page > 0);
    // Of three pages, page 0 shows just the right arrow, page 1 both and page 2 just the left one.
    if (engine::Node* right = screenLayer->getChildByTag(kRightArrow))
        right->setVisible(page < pageCount - 1);
}

void DeckStrip::updateDeckNo(engine::Node* screenLayer)
{
    const engine::PageView* pages = pageView(screenLayer);
    // A null layer also gives null pages, so this one test guards the access to screenLayer.
    engine::Node* caption = pages != nullptr ? screenLayer->getChildByTag(kCaption) : nullptr;
    auto* text = caption != nullptr ? dynamic_cast<engine::Label*>(caption->getChildByTag(kCaptionText)) : nullptr;
    if (text != nullptr) {
        // Pages count from 0 and decks from 1, so page 0 shows the deck word followed by 1.
        text->setString(Localization::getInstance()->getString("word_deck") +
                        std::to_string(pages->getCurrentPageIndex() + 1));
    }
}

void DeckStrip::setArrowFatAnim(engine::Node* node, int direction)
{
    CmUtil::runSideLoopAction(node, direction);
}

} // namespace velorin
