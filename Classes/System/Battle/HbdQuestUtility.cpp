/*
 * Turns attacks and skill values into queued hit-point changes, status effects and gauge or gold
 * changes. An attack goes through calcCritical for a multiplier, then getDamageVal for a negative
 * amount after defence, and ends in queue, which hands an SDamageData to the target's setDamage;
 * the direct forms skip the first two steps. Stat and state effects meet in addEffect instead,
 * while gauge and gold forms go to BattleServices::current(). The random forms draw a value first
 * and then follow the same paths.
 */
#include "System/Battle/HbdQuestUtility.h"

#include "System/Battle/HbdBattleServices.h"
#include "System/Character/HbdCharacter.h"
#include "Utility/kputil/Math.h"
#include "VelorinEngine/VleEnums.h"
#include "engine/Clock.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

Math& gameplay()
{
    return *Math::getInstance();
}

// Cuts toward zero and clamps to the int range: -2.7 gives -2 and 3e9 gives 2147483647. Casting an
// out-of-range real straight to int would be undefined.
int truncToInt(double value)
{
    // Only NaN differs from itself; clamp would let it through to the cast, so it becomes 0 here.
    if (!(value == value))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// A delta of 0 takes the same sound as a loss, since only gains are above 0.
ESoundSe soundFor(int delta)
{
    return static_cast<ESoundSe>(delta > 0 ? 37 : 20);
}

} // namespace

// With no attacker the multiplier is left as the caller set it, which is why callers start it at
// 1.0f.
bool QuestUtility::calcCritical(Character* attacker, float& multiplier)
{
    if (attacker == nullptr)
        return false;
    // Drawn before the rate is looked at, so an attacker with a rate of 0 still uses up one
    // gameplay draw. Moving it behind the test would shift the draws that follow.
    const float roll = gameplay().getRandomFloat(0.0f, 100.0f);
    const float rate = attacker->getNowCriticalRate();
    // The rate test keeps a roll of exactly 0 from passing at a rate of 0. With a rate of 25, a
    // roll of 25 is critical and 25.1 is not.
    if (rate > 0.0f && roll <= rate) {
        multiplier = gameplay().getRandomFloat(1.0f, 3.0f);
        return true;
    }
    multiplier = 1.0f;
    return false;
}

// Half the defence comes off the attack, and a hit costs at least 1: attack 100 against defence 41
// leaves 79.5, cut to 79, and returns -79; attack 10 against defence 40 returns -1.
int QuestUtility::getDamageVal(int attack, int defence)
{
    // Worked in double so that extreme int values cannot overflow in the subtraction.
    int value = truncToInt(static_cast<double>(attack) - static_cast<double>(defence) * 0.5);
    if (value <= 0)
        value = 1;
    return -value;
}

// The multiplier raises the attack before defence is taken off, so a critical gains more than its
// factor: attack 100, defence 100 and multiplier 2 give -150, not twice the plain -50. A result of
// 0 means a missing figure, as a real hit is at most -1.
int QuestUtility::getDamageVal(Character* attacker, Character* target, float multiplier)
{
    if (attacker == nullptr || target == nullptr)
        return 0;
    return getDamageVal(truncToInt(static_cast<float>(attacker->getNowAttackPoint()) * multiplier),
                        target->getNowDeffencePoint());
}

// Last step of the hit-point paths. The -1 comes back whether or not there was a target, so it
// tells callers nothing about the outcome.
int QuestUtility::queue(Character* target, int delta, bool noPushBack, bool critical)
{
    if (target != nullptr)
        target->setDamage(SDamageData{noPushBack, 2, delta, soundFor(delta), critical});
    return -1;
}

void QuestUtility::damage(SAttackActionData& action)
{
    float multiplier = 1.0f;
    const bool critical = calcCritical(action.attacker, multiplier);
    const int value = getDamageVal(action.attacker, action.target, multiplier);
    // Zero arises only when attacker or target is null, and then nothing is queued.
    if (value != 0)
        queue(action.target, value, action.noPushBack, critical);
}

void QuestUtility::damage(Character* target, int delta)
{
    queue(target, delta, false, false);
}

int QuestUtility::directDamage(Character* target, int delta, bool noPushBack, bool critical)
{
    return queue(target, delta, noPushBack, critical);
}

int QuestUtility::directDamage(Character* target, float delta)
{
    return queue(target, truncToInt(delta), false, false);
}

// A share of the maximum, not the current, hit points; the sign follows the percent, so a maximum
// of 200 with -25 queues -50.
int QuestUtility::directDamagePercent(Character* target, float percent)
{
    if (target == nullptr)
        return -1;
    return queue(target, truncToInt(target->getMaxHitPoint() * (static_cast<double>(percent) / 100.0)), false, false);
}

int QuestUtility::directDamageRandom(Character* target, int min, int max)
{
    return queue(target, gameplay().getRandomInt(min, max), false, false);
}

// The cut toward zero means that a draw between -1 and 1 queues a change of 0.
int QuestUtility::directDamageRandom(Character* target, float min, float max)
{
    return queue(target, truncToInt(gameplay().getRandomFloat(min, max)), false, false);
}

// Common end of the diff forms: applies the critical roll to an already adjusted attack, then the
// defence. An attack of 150 with multiplier 2 against defence 100 queues -250. Both figures are
// checked before the roll, so a missing one uses up no critical draw.
int QuestUtility::diffWithAttack(Character* attacker, Character* target, int64_t attack)
{
    if (attacker == nullptr || target == nullptr)
        return -1;
    float multiplier = 1.0f;
    const bool critical = calcCritical(attacker, multiplier);
    const int scaled = truncToInt(static_cast<float>(attack) * multiplier);
    return queue(target, getDamageVal(scaled, target->getNowDeffencePoint()), false, critical);
}

int QuestUtility::diffDamage(Character* attacker, Character* target, int delta)
{
    // Needed here because the attack is read below; diffWithAttack checks the target.
    if (attacker == nullptr)
        return -1;
    // Widened before the addition so that a large delta cannot overflow int; truncToInt clamps the
    // scaled result later.
    return diffWithAttack(attacker, target, static_cast<int64_t>(attacker->getNowAttackPoint()) + delta);
}

int QuestUtility::diffDamage(Character* attacker, Character* target, float delta)
{
    return diffDamage(attacker, target, truncToInt(delta));
}

int QuestUtility::diffDamagePercent(Character* attacker, Character* target, float percent)
{
    if (attacker == nullptr)
        return -1;
    // The attack is scaled, not raised.
    return diffWithAttack(attacker, target,
                          truncToInt(attacker->getNowAttackPoint() * (static_cast<double>(percent) / 100.0)));
}

// The draw comes before the null checks, so it is used up even when an absent figure stops the
// attack.
int QuestUtility::diffDamageRandom(Character* attacker, Character* target, int min, int max)
{
    return diffDamage(attacker, target, gameplay().getRandomInt(min, max));
}

int QuestUtility::diffDamageRandom(Character* attacker, Character* target, float min, float max)
{
    return diffDamage(attacker, target, truncToInt(gameplay().getRandomFloat(min, max)));
}

// Here b strikes a, and b then takes a percent of that same damage back. With b's attack 100, a's
// defence 40 and percent 50, a is queued -80 and b -40. There is no critical roll, and only b's
// entry sets noPushBack.
int QuestUtility::counterAttackPercent(Character* a, Character* b, float percent)
{
    if (a == nullptr || b == nullptr)
        return -1;
    const int value = getDamageVal(b, a, 1.0f);
    directDamage(a, value, false, false);
    directDamage(b, truncToInt(value * (static_cast<double>(percent) / 100.0)), true, false);
    return -1;
}

// Builds the record for the effect calls, which fill just the value field their unit names and
// leave the others at 0. Unlike the damage calls, it passes on the result of setStatusEffect; -1
// here stands for a null target.
int QuestUtility::addEffect(Character* target, int32_t kind, int32_t unit, int32_t intValue, float floatValue,
                            float percent, int seconds)
{
    if (target == nullptr)
        return -1;
    SStatusEffectData data;
    data.kind = kind;
    data.unit = unit;
    data.intValue = intValue;
    data.floatValue = floatValue;
    data.percent = percent;
    return target->setStatusEffect(data, seconds);
}

// Attack, defence and speed keep whole numbers; the critical rate keeps a real.
#define HBD_INT_STAT_EFFECT(name, kind)                                                                                \
    int QuestUtility::name(Character* target, int value)                                                               \
    {                                                                                                                  \
        return addEffect(target, kind, StatusUnitInt, value, 0.0f, 0.0f);                                              \
    }                                                                                                                  \
    int QuestUtility::name(Character* target, float value)                                                             \
    {                                                                                                                  \
        return name(target, truncToInt(value));                                                                        \
    }                                                                                                                  \
    int QuestUtility::name##Percent(Character* target, float percent)                                                  \
    {                                                                                                                  \
        return addEffect(target, kind, StatusUnitPercent, 0, 0.0f, percent);                                           \
    }                                                                                                                  \
    int QuestUtility::name##Random(Character* target, int min, int max)                                                \
    {                                                                                                                  \
        return name(target, gameplay().getRandomInt(min, max));                                                        \
    }                                                                                                                  \
    int QuestUtility::name##Random(Character* target, float min, float max)                                            \
    {                                                                                                                  \
        return name(target, gameplay().getRandomFloat(min, max));                                                      \
    }

HBD_INT_STAT_EFFECT(attackDamage, StatusEffectAttack)
HBD_INT_STAT_EFFECT(defenceDamage, StatusEffectDefence)
HBD_INT_STAT_EFFECT(speedDamage, StatusEffectSpeed)
#undef HBD_INT_STAT_EFFECT

int QuestUtility::setStatusEffectCritical(Character* target, int value)
{
    // Widened rather than stored as StatusUnitInt, because StatusEffects::recompute reads only the
    // float and percent units for the critical rate.
    return setStatusEffectCritical(target, static_cast<float>(value));
}

int QuestUtility::setStatusEffectCritical(Character* target, float value)
{
    return addEffect(target, StatusEffectCritical, StatusUnitFloat, 0, value, 0.0f);
}

int QuestUtility::setStatusEffectCriticalPercent(Character* target, float percent)
{
    return addEffect(target, StatusEffectCritical, StatusUnitPercent, 0, 0.0f, percent);
}

int QuestUtility::setStatusEffectCriticalRandom(Character* target, int min, int max)
{
    return setStatusEffectCritical(target, gameplay().getRandomInt(min, max));
}

// Keeps the fraction of the draw, unlike the float random forms of attack, defence and speed.
int QuestUtility::setStatusEffectCriticalRandom(Character* target, float min, float max)
{
    return setStatusEffectCritical(target, gameplay().getRandomFloat(min, max));
}

int QuestUtility::impartDamage(Character* target, int value)
{
    return addEffect(target, StatusEffectDamageImpart, StatusUnitInt, value, 0.0f, 0.0f);
}

int QuestUtility::stan(Character* target, int value)
{
    return addEffect(target, StatusEffectStun, StatusUnitInt, value, 0.0f, 0.0f);
}

int QuestUtility::sleep(Character* target, int value)
{
    return addEffect(target, StatusEffectSleep, StatusUnitInt, value, 0.0f, 0.0f);
}

int QuestUtility::skillBlock(Character* target, int value)
{
    return addEffect(target, StatusEffectSkillBlock, StatusUnitInt, value, 0.0f, 0.0f);
}

int QuestUtility::skillCancel(Character* target, int value)
{
    return addEffect(target, StatusEffectSkillCancel, StatusUnitInt, value, 0.0f, 0.0f);
}

int QuestUtility::pig(Character* target, int value)
{
    return addEffect(target, StatusEffectPig, StatusUnitInt, value, 0.0f, 0.0f);
}

// Carries no amount; the length in seconds goes to setStatusEffect beside the record.
int QuestUtility::setStatusEffectInvincible(Character* target, int seconds)
{
    return addEffect(target, StatusEffectInvincible, StatusUnitNone, 0, 0.0f, 0.0f, seconds);
}

// The value is passed on as a signed change, so callers give a negative number for a loss.
int QuestUtility::spGaugeDamage(float value)
{
    BattleServices::current().addSpGauge(value);
    return -1;
}

int QuestUtility::spGaugeDamage(int value)
{
    return spGaugeDamage(static_cast<float>(value));
}

int QuestUtility::spGaugeDamagePercent(float percent)
{
    // A percent of the gauge, as the gold form takes a percent of the gold.
    BattleServices& host = BattleServices::current();
    // A gauge of 40 with percent 25 adds 10, and with -50 adds -20.
    host.addSpGauge(host.getSpGauge() * (percent / 100.0f));
    return -1;
}

int QuestUtility::spGaugeDamageRandom(int min, int max)
{
    return spGaugeDamage(gameplay().getRandomInt(min, max));
}

int QuestUtility::spGaugeDamageRandom(float min, float max)
{
    return spGaugeDamage(gameplay().getRandomFloat(min, max));
}

int QuestUtility::goldDamage(int value)
{
    BattleServices::current().addGold(value);
    return -1;
}

int QuestUtility::goldDamage(float value)
{
    return goldDamage(truncToInt(value));
}

// The change is a signed share of the gold held now: 1000 gold with percent 25 adds 250. The
// result is cut to a whole number and clamped to the int range that addGold takes.
int QuestUtility::goldDamagePercent(float percent)
{
    const float gold = static_cast<float>(BattleServices::current().getGold());
    return goldDamage(truncToInt(gold * (percent / 100.0f)));
}

int QuestUtility::goldDamageRandom(int min, int max)
{
    return goldDamage(gameplay().getRandomInt(min, max));
}

int QuestUtility::goldDamageRandom(float min, float max)
{
    return goldDamage(gameplay().getRandomFloat(min, max));
}

// Returns the first match as a pointer into the caller's vector, so it must not be used after that
// vector changes or goes away.
const velorinengine::SEnemyReaction* QuestUtility::isMimic(const std::vector<velorinengine::SEnemyReaction>& reactions)
{
    for (const velorinengine::SEnemyReaction& reaction : reactions)
        if (reaction.trigger == velorinengine::TriggerMimic)
            return &reaction;
    return nullptr;
}

int QuestUtility::getTime()
{
    // For example, 12,345,678 microseconds leave 345,678 within the second and give 345.
    return static_cast<int>((engine::Clock::shared().nowMicros() % 1000000) * 0.001);
}
