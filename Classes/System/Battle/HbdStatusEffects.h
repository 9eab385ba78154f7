#pragma once

// The status effects of one figure: the active records with their ids, the debuff, buff and
// timed-invincibility id lists, and the stat bonuses they add up to. Plain data, no node.

#include "System/Character/HbdCharacterTypes.h"

#include <cstdint>
#include <vector>

struct SStatusBonus {
    int32_t hp = 0;
    int32_t attack = 0;
    int32_t defence = 0;
    float critical = 0.0f;
    bool invincible = false;
};

class StatusEffects {
public:
    // Keeps a copy under a fresh positive id (written back into the record) and files the id
    // as a debuff or a buff. Returns the id.
    int add(SStatusEffectData& data);
    // Drops the first record with the id and the id from the debuff list; false when there was
    // none (ids of 0 and below never match).
    bool remove(long id);
    // Bonuses from the records in list order, over the figure's base values.
    void recompute(int32_t baseAttack, int32_t baseDefence, float baseCritical);
    void clearBonus() { m_Bonus = SStatusBonus(); }

    // Timed invincibility: the frame counter is raised to seconds x 60 when lower.
    void armInvincible(int id, int seconds);
    // One frame of the counter; true when it ran out and the timed effects were dropped.
    bool tickInvincible();
    int32_t getInvincibleFrames() const { return m_InvincibleFrames; }

    bool has(int32_t kind) const;
    const SStatusBonus& bonus() const { return m_Bonus; }
    const std::vector<SStatusEffectData>& records() const { return m_Records; }
    const std::vector<int>& badKeys() const { return m_BadKeys; }
    const std::vector<int>& plusKeys() const { return m_PlusKeys; }
    const std::vector<int>& invincibleKeys() const { return m_InvincibleKeys; }

    static bool isBad(const SStatusEffectData& data);

private:
    std::vector<SStatusEffectData> m_Records;
    std::vector<int> m_BadKeys;
    std::vector<int> m_PlusKeys;
    std::vector<int> m_InvincibleKeys;
    SStatusBonus m_Bonus;
    int m_NextId = 0;
    int32_t m_InvincibleFrames = 0;
};
