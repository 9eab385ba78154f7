#pragma once

// What battle figures, skills and effects need of the battle that runs them (the quest run or
// the tutorial's battle runner): the special-attack freeze, the party's quest heroes, the
// player's gauge and gold, sounds, a cosmetic random draw and a monotonic millisecond clock.
// The default host reads the player state, the sound player and the engine clock; a runner or
// a test installs its own with setCurrent.

#include "System/HbdSound.h"

#include <cstdint>

struct SPlaydataHero;

class BattleHost {
public:
    virtual ~BattleHost() = default;

    static BattleHost& current();
    // Null restores the default host.
    static void setCurrent(BattleHost* host);

    // While the party's special attack runs, enemies, skill parts and effects stand still.
    virtual bool isSpecialAttackRunning();
    // The quest hero of a party place (0 to 3), or null.
    virtual const SPlaydataHero* questHero(int index);
    virtual float getSpGauge();
    virtual void addSpGauge(float delta);
    virtual int64_t getGold();
    virtual void addGold(int delta);
    virtual void playSe(ESoundSe se);
    // For what no rule reads (hit-number drift, flash points): 0 to bound - 1, 0 for bound < 1,
    // from the cosmetic stream, so a new drift never changes a battle.
    virtual int cosmeticInt(int bound);
    // Milliseconds on the engine clock, never going back.
    virtual int64_t nowMillis();
};
