#pragma once

// The lower half of the tavern's deck editor: a window with every owned hero, five to a row,
// and a sort button. It stays dark and untouchable until the deck strip selects a slot
// (selectHero); then a tapped hero is checked against the deck and, when it may go into the
// slot, confirmed in the hero detail popup. The picker writes nothing but the sort order: the
// accepted hero goes to the opener (pick), which writes it into the slot through the strip.

#include "System/HbdSceneBaseTypes.h"
#include "engine/LayerColor.h"
#include "engine/Widget.h"

#include <functional>
#include <vector>

namespace velorin {

class LayerHeroEdit : public engine::LayerColor {
public:
    using Callback = std::function<void()>;
    using HeroCallback = std::function<void(int heroIndex)>;

    static constexpr int kLayerTag = 2100001; // the opener's tag
    static constexpr int kWindowTag = 2100002;
    static constexpr int kDarkTag = 2100006;
    static constexpr int kConfirmTag = 1400001;
    static constexpr int kDialogTag = NodeTagDialog;
    // The hero in the selected slot when none is being filled.
    static constexpr int kNoSlot = -2;

    static LayerHeroEdit* create(const Callback& close, const Callback& update, const HeroCallback& add,
                                 const HeroCallback& change, const HeroCallback& pick, int tag);
    bool init(const Callback& close, const Callback& update, const HeroCallback& add, const HeroCallback& change,
              const HeroCallback& pick, int tag);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // A slot of the deck is being filled; heroInSlot is the hero standing in it (-1 empty).
    // Ignored below -1.
    void selectHero(int heroInSlot, int deck);
    void selectCancel();
    void setTableCtlEnable(bool enabled);

    int getChosen() const { return m_Chosen; }
    int getHeroInSlot() const { return m_HeroInSlot; }
    int getSeqStep() const { return m_SeqStep; }

private:
    void seqHeroEdit();
    void touchTableCb(engine::Ref* sender, engine::Widget::TouchEventType type);
    // A message with one yes button, which closes it, then calls closed.
    void showMessage(const char* key, const Callback& closed);
    // A refusal: its button closes it, unmarks the chosen block and waits for the next choice.
    void refuse(const char* key);
    void openConfirm();
    void tintChosen(bool on);
    void rebuild();
    engine::Node* window() const { return getChildByTag(kWindowTag); }

    int m_Sequence = 0;
    int m_SeqStep = 0;
    Callback m_Close;
    Callback m_Update;
    HeroCallback m_Add;
    HeroCallback m_Change;
    HeroCallback m_Pick;
    int m_Chosen = -1;
    int m_HeroInSlot = kNoSlot;
    std::vector<int> m_DeckHeroes;
};

} // namespace velorin
