/*
 * Offers static calls for resolving a hit or the outcome of a skill without an object to set up.
 * Calls that act on figures take plain Character pointers, accept null and then change nothing on
 * the figures. Amounts are signed changes, so a loss is negative, and the fixed, percent and
 * random variants of a call differ only in how the amount is found. The private helpers are the
 * shared ends of these paths.
 */
#pragma once

// The battle arithmetic: critical rolls, damage values, queued hit-point changes and the status
// effects skill parts give. Stateless; random draws come from the gameplay stream (Math), the
// player's gauge and gold through the battle services.

#include "System/Character/HbdCharacterTypes.h"
#include "VelorinEngine/VleCharInfo.h"

#include <cstdint>
#include <vector>

class Character;

// One attack as handed to damage(). The pointers are borrowed, and with either of them null no
// damage is queued.
struct SAttackActionData {
    Character* attacker = nullptr;
    Character* target = nullptr;
    // Copied into the queued SDamageData unchanged.
    bool noPushBack = false;
};

class QuestUtility {
public:
    // True on a critical, with a multiplier drawn between 1 and 3; otherwise the multiplier is set
    // to 1.
    static bool calcCritical(Character* attacker, float& multiplier);
    static int getDamageVal(int attack, int defence);
    static int getDamageVal(Character* attacker, Character* target, float multiplier);

    static void damage(SAttackActionData& action);
    static void damage(Character* target, int delta);
    // Ignores attack and defence: the delta is queued exactly as given, so a positive one is a
    // gain.
    static int directDamage(Character* target, int delta, bool noPushBack, bool critical);
    static int directDamage(Character* target, float delta);
    static int directDamagePercent(Character* target, float percent);
    static int directDamageRandom(Character* target, int min, int max);
    static int directDamageRandom(Character* target, float min, float max);

    // The delta is added to the attacker's attack before the critical roll and the defence, so it
    // is not the damage itself.
    static int diffDamage(Character* attacker, Character* target, int delta);
    static int diffDamage(Character* attacker, Character* target, float delta);
    // A percent of 100 equals a plain attack; 150 turns an attack of 80 into 120.
    static int diffDamagePercent(Character* attacker, Character* target, float percent);
    static int diffDamageRandom(Character* attacker, Character* target, int min, int max);
    static int diffDamageRandom(Character* attacker, Character* target, float min, float max);

    // The first figure is the one struck, the second the striker who takes the share back.
    static int counterAttackPercent(Character* a, Character* b, float percent);

    static int attackDamage(Character* target, int value);
    static int attackDamage(Character* target, float value);
    // A percent is a level, not a rise: StatusEffects::isBad files anything under 100 as a debuff.
    static int attackDamagePercent(Character* target, float percent);
    static int attackDamageRandom(Character* target, int min, int max);
    static int attackDamageRandom(Character* target, float min, float max);
    static int defenceDamage(Character* target, int value);
    static int defenceDamage(Character* target, float value);
    static int defenceDamagePercent(Character* target, float percent);
    static int defenceDamageRandom(Character* target, int min, int max);
    static int defenceDamageRandom(Character* target, float min, float max);
    // Whole values are stored as reals, so both overloads give the same kind of record.
    static int setStatusEffectCritical(Character* target, int value);
    static int setStatusEffectCritical(Character* target, float value);
    static int setStatusEffectCriticalPercent(Character* target, float percent);
    static int setStatusEffectCriticalRandom(Character* target, int min, int max);
    static int setStatusEffectCriticalRandom(Character* target, float min, float max);
    static int speedDamage(Character* target, int value);
    static int speedDamage(Character* target, float value);
    static int speedDamagePercent(Character* target, float percent);
    static int speedDamageRandom(Character* target, int min, int max);
    static int speedDamageRandom(Character* target, float min, float max);
    static int impartDamage(Character* target, int value);
    static int stan(Character* target, int value);
    static int sleep(Character* target, int value);
    static int skillBlock(Character* target, int value);
    static int skillCancel(Character* target, int value);
    static int pig(Character* target, int value);
    // Takes a duration where the neighbouring state effects take a value.
    static int setStatusEffectInvincible(Character* target, int seconds);

    static int spGaugeDamage(float value);
    static int spGaugeDamage(int value);
    static int spGaugeDamagePercent(float percent);
    static int spGaugeDamageRandom(int min, int max);
    static int spGaugeDamageRandom(float min, float max);
    static int goldDamage(int value);
    static int goldDamage(float value);
    static int goldDamagePercent(float percent);
    static int goldDamageRandom(int min, int max);
    static int goldDamageRandom(float min, float max);

    static const velorinengine::SEnemyReaction* isMimic(const std::vector<velorinengine::SEnemyReaction>& reactions);
    // The milliseconds of the current second (0 to 999) on the engine clock; not a running count.
    static int getTime();

private:
    // Does nothing for a null target and returns -1 in either case.
    static int queue(Character* target, int delta, bool noPushBack, bool critical);
    // The attack is 64-bit so that an int attack plus an int delta fits.
    static int diffWithAttack(Character* attacker, Character* target, int64_t attack);
    // Leaves seconds at 0 for effects that are given no duration of their own.
    static int addEffect(Character* target, int32_t kind, int32_t unit, int32_t intValue, float floatValue,
                         float percent, int seconds = 0);
};
