/*
 * Names the numbers that master-data records store in their int32_t fields, so that the reader and
 * the code using a record agree on them. The enumerations are unscoped: they convert to int
 * without a cast, and their names share the namespace, which is why each carries a prefix.
 * Numbering starts above 0 throughout, leaving 0 free to mean that nothing was recognised.
 */
#pragma once

#include <cstdint>

// Values that master-data documents name by word; the reader turns each word into the number
// below (any other word, an empty word or a missing attribute is 0).
namespace velorinengine {

enum EEnemyActionPattern : int32_t {
    EnemyActionStop = 1,
    EnemyActionStraight = 2,
    EnemyActionSoftWave = 3,
    EnemyActionSharpWave = 4
};
enum EEnemyReactionPattern : int32_t { ReactionNone = 1, ReactionAttack = 2, ReactionItem = 3, ReactionSkill = 4 };
enum EEnemyReactionTrigger : int32_t {
    TriggerMimic = 1,
    TriggerKnockback = 2,
    TriggerHp = 3,
    TriggerTime = 4,
    TriggerAutoAttack = 5
};
enum ESeMode : int32_t { SeModePlay = 1, SeModeRepeat = 2, SeModeStop = 3 };
// Enumerators without a number count on from the one before, so SkillKindHp is 2 and
// SkillKindCounterAttack is 17. Inserting one in the middle shifts all that follow.
enum ESkillKind : int32_t {
    SkillKindNone = 1,
    SkillKindHp,
    SkillKindDamage,
    SkillKindAtk,
    SkillKindDef,
    SkillKindCritical,
    SkillKindSpeed,
    SkillKindSpGauge,
    SkillKindGold,
    SkillKindDamageImpart,
    SkillKindStun,
    SkillKindSleep,
    SkillKindSkillBlock,
    SkillKindSkillCancel,
    SkillKindPig,
    SkillKindInvincibles,
    SkillKindCounterAttack
};
enum ESkillPartUnit : int32_t {
    PartUnitInt = 1,
    PartUnitFloat = 2,
    PartUnitPercent = 3,
    PartUnitIntRandom = 4,
    PartUnitFloatRandom = 5,
    PartUnitInfinity = 6
};
// Matches the first three values of ESkillPartUnit; the random and infinity forms exist only
// there.
enum ESkillUnit : int32_t { SkillUnitInt = 1, SkillUnitFloat = 2, SkillUnitPercent = 3 };
enum ESkillTarget : int32_t {
    TargetSelf = 1,
    TargetParty,
    TargetEnemy,
    TargetEnemies,
    TargetAll,
    TargetArea,
    TargetScreen
};
// ConditionNone is 1, so a stated "none" can be told from the 0 of an absent word.
enum ESkillCondition : int32_t {
    ConditionNone = 1,
    ConditionHpLessDie,
    ConditionHpGreaterDie,
    ConditionHpLess,
    ConditionHpGreater,
    ConditionDamage,
    ConditionAuto
};
enum ESkillType : int32_t {
    SkillShortRange = 1,
    SkillLongRange,
    SkillHeal,
    SkillSupportUp,
    SkillSupportDown,
    SkillCounter
};
enum ESkillTrigger : int32_t {
    SkillTriggerAlways = 1,
    SkillTriggerCycle,
    SkillTriggerContact,
    SkillTriggerAttack,
    SkillTriggerDefense
};
enum EBossAction : int32_t { BossThrough = 1, BossPersistence, BossDiamond, BossUpDown, BossPendulum };
enum ESpAtkType : int32_t { SpAtkOneByOne = 1, SpAtkContact = 2 };
enum EEffectMode : int32_t { EffectModeSprite = 1, EffectModeParticle = 2, EffectModeSe = 3 };
enum EMissionType : int32_t { MissionCollect = 1 };
enum EMissionTarget : int32_t { MissionTargetEnemy = 1, MissionTargetConsum, MissionTargetMaterial, MissionTargetGold };
enum EMaterialType : int32_t { MaterialEnemy = 1, MaterialTreasure = 2 };
enum EConsumItemType : int32_t { ConsumDrop = 1, ConsumStart, ConsumPhase, ConsumCondition };
enum EConsumItemAction : int32_t {
    ConsumActionNone = 1,
    ConsumActionRevival,
    ConsumActionRecover,
    ConsumActionCure,
    ConsumActionSp2,
    ConsumActionExp2,
    ConsumActionCoin2
};
// Begins at 2, so a loop or table over the kinds must not assume 1 is the first.
enum EMoneyKind : int32_t { MoneyGold = 2, MoneyCharge = 3 };
enum ECharKind : int32_t { CharKindHero = 1, CharKindEnemy = 2, CharKindPeople = 3 };
enum EPeopleRole : int32_t { PeopleRoleShop = 1, PeopleRoleChurch = 2, PeopleRoleInn = 3 };
enum EMapTipAction : int32_t { MapTipHp = 1 };
// The kind argument of VleManager::getMax, which returns 0 for other values. A new status needs a
// case in both charStatus and itemStatus there.
enum EStatusKind : int32_t { StatusHp = 1, StatusAtk = 2, StatusDef = 3 };

} // namespace velorinengine
