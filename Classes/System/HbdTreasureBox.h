#pragma once

// A treasure box scrolling down the field: knocked by the front of the party it flies up,
// lands, opens and shows its content rising, then fades and scrolls on until the run removes it.

#include "System/Battle/HbdBattleCore.h"

#include "engine/Sprite.h"

enum ETreasureEffect : int32_t { TreasureEffectNone = 0, TreasureEffectShown = 1, TreasureEffectApplied = 2 };

class TreasureBox : public engine::Sprite {
public:
    enum Status : int32_t { None, Closed, Knocked, Flying, Landed, Open, Fading, Gone };

    // With the coin swap, an opened box's coin shows the next coin's picture while the coin item
    // is on.
    static TreasureBox* create(const STreasureCreateInfo& info, bool coinPictureSwap = true);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void setMoveSpeed(float speed) { m_MoveSpeed = speed; }
    float getMoveSpeed() const { return m_MoveSpeed; }
    void knockBack(float y);
    int getTreasureStatus() const { return m_Status; }
    const STreasureCreateInfo& getTreasureCreateInfo() const { return m_Info; }
    int getTreasureEffectSts() const { return m_EffectSts; }
    void setTreasureEffectSts(int sts) { m_EffectSts = sts; }
    void nextStatus() { ++m_Status; }

private:
    TreasureBox() = default;
    bool init(const STreasureCreateInfo& info, bool coinPictureSwap);
    void showItem();

    int m_Status = None;
    int m_EffectSts = TreasureEffectNone;
    STreasureCreateInfo m_Info;
    engine::Node* m_ItemPicture = nullptr;
    float m_MoveSpeed = 0.0f;
    float m_KnockY = 0.0f;
    bool m_CoinPictureSwap = true;
};
