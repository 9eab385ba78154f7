#pragma once

// The strip at the top of the tavern's deck editor: a page view of the player's four decks,
// three hero slots a page. Turning a page makes its deck the active one; a tapped slot is
// selected for the hero picker, a second slot of the same deck swaps the two, and the picker's
// hero goes into the selected slot through selectHero. The strip writes the deck slots and the
// active deck straight into the player state; nothing is sent from here.

#include "engine/LayerColor.h"
#include "engine/Widget.h"

#include <functional>

namespace engine {
class Layout;
class PageView;
} // namespace engine

namespace velorin {

class LayerHeroDeck : public engine::LayerColor {
public:
    using SlotCallback = std::function<void(int deck, int slot)>;
    using Callback = std::function<void()>;

    static constexpr int kLayerTag = 2000001; // the opener's tag
    static constexpr int kPageViewTag = 2000002;
    static constexpr int kDeckBackgroundTag = 2000003;
    static constexpr int kDeckLabelTag = 2000004;
    static constexpr int kLeftArrowTag = 2000005;
    static constexpr int kRightArrowTag = 2000006;
    static constexpr int kFigureTag = 2000007;
    static constexpr int kSlotTag = 2000011;     // + slot: the hero block of the slot on a page
    static constexpr int kHitPointTag = 2000015; // + slot
    static constexpr int kDecks = 4;

    static LayerHeroDeck* create(const SlotCallback& onSlot, const Callback& onCancel, int tag);
    bool init(const SlotCallback& onSlot, const Callback& onCancel, int tag);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    int getDeckIndex() const { return m_DeckIndex; }
    int getDeckHeroIndex() const { return m_SelectedSlot; }
    // The hero goes into the selected slot; ignored below 0.
    void selectHero(int heroIndex);
    void updateDeck();

    engine::PageView* getPageView() const;
    // The slot's block on the deck's page, or null.
    engine::Node* slotButton(int deck, int slot) const;

private:
    void initDeck();
    void fillPage(engine::Layout* page, int deck, bool labelEmpty);
    void changeDeckCb();
    void touchDeckToIndexCb(engine::Ref* sender, engine::Widget::TouchEventType type);
    // The two slots of the deck's page show each other's heroes.
    void changeDeckHero(int deck, int slotA, int slotB);
    void tint(int deck, int slot, bool selected);

    int m_Sequence = 0;
    int m_SeqStep = 0;
    int m_SeqFrame = 0;
    int m_DeckIndex = -1;
    int m_SelectedSlot = -1;
    SlotCallback m_OnSlot;
    Callback m_OnCancel;
};

} // namespace velorin
