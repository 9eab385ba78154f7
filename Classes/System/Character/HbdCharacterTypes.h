/*
 * Plain data passed between the battle figures and the code that drives them: enums with fixed
 * int32_t values, and small structs whose defaults describe an idle figure without a target. Hero
 * keeps one SHeroData and runs it as a status machine, while hit-point changes travel as
 * SDamageData through a queue. Hero statuses are also compared by range, so the numeric order of
 * that enum is part of its meaning.
 */
#pragma once

// The records and states that battle figures, the battle rules and the quest run exchange.

#include "System/HbdSound.h"
#include "engine/Geometry.h"

#include <cstdint>

namespace engine {
class Node;
}
class Hero;

enum ECharDirection : int32_t { CharDirNone = 0, CharDirDown = 1, CharDirLeft = 2, CharDirRight = 3, CharDirUp = 4 };

enum EFaceType : int32_t { FaceNormal = 1, FaceBook = 2 };

// One queued hit-point change; negative values are damage, positive ones healing.
struct SDamageData {
    bool noPushBack = false;
    int32_t kind = 2;
    int32_t value = 0;
    ESoundSe se = static_cast<ESoundSe>(20);
    // For a hero, this picks the critical particle and adds a banner and a second sound.
    bool critical = false;
};

enum EStatusEffectKind : int32_t {
    StatusEffectAttack = 1,
    StatusEffectDefence = 2,
    StatusEffectCritical = 3,
    StatusEffectSpeed = 4,
    StatusEffectDamageImpart = 5,
    StatusEffectStun = 6,
    StatusEffectSleep = 7,
    StatusEffectSkillBlock = 8,
    StatusEffectSkillCancel = 9,
    StatusEffectPig = 10,
    StatusEffectInvincible = 11
};

enum EStatusEffectUnit : int32_t { StatusUnitNone = 0, StatusUnitInt = 1, StatusUnitFloat = 2, StatusUnitPercent = 3 };

struct SStatusEffectData {
    int32_t id = 0;
    int32_t kind = 0;
    int32_t unit = 0;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    float percent = 0.0f;
};

// Keep the order: Hero::isSpAttack tests SpAtkMove to SpAtkReturn as a range, and
// Hero::actionUpdate clears the action count from Normal to DeadAction.
enum EHeroStatus : int32_t {
    HeroStatusNone = 0,
    HeroStatusNormal = 1,
    HeroStatusSkillReady = 2,
    HeroStatusSkillAttack = 3,
    HeroStatusAttack = 4,
    HeroStatusAttackFront = 5,
    HeroStatusAttackOther = 6,
    HeroStatusAttackFinish = 7,
    HeroStatusDead = 8,
    HeroStatusDeadAction = 9,
    HeroStatusDeadEnd = 10,
    HeroStatusSpAtkMove = 11,
    HeroStatusSpAtkRun = 12,
    HeroStatusSpAtkReturn = 13,
    HeroStatusGameClear = 14,
    HeroStatusWarp = 15,
    HeroStatusWarpDead = 16
};

enum EEnemyStatus : int32_t {
    EnemyStatusNone = 0,
    EnemyStatusMove = 1,
    EnemyStatusKnockBack = 2,
    EnemyStatusKnockBackEnd = 3,
    EnemyStatusReaction = 4,
    EnemyStatusReactionEnd = 5,
    EnemyStatusDefence = 6,
    EnemyStatusAura = 7,
    EnemyStatusSkillRun = 8,
    EnemyStatusSkillWait = 9,
    EnemyStatusAttackRun = 10,
    EnemyStatusAttackOver = 11,
    EnemyStatusPiyo = 12,
    EnemyStatusPiyoWait = 13,
    EnemyStatusReturn = 14,
    EnemyStatusTimerAttack = 15,
    EnemyStatusBossPushBack = 16,
    EnemyStatusDead = 17,
    EnemyStatusDeadAction = 18,
    EnemyStatusGameOver = 19
};

enum EHitSts : int32_t { HitStsNone = 0, HitStsRun = 1, HitStsReach = 2, HitStsBack = 3, HitStsFinish = 4 };

struct SHeroData {
    // The starting line, counted from 1. Less 1 it is the index of the quest record, so it stays
    // the same when the hero changes line.
    int32_t heroNo = 0;
    EHeroStatus status = HeroStatusNone;
    // 1 for the front line, 2 for any line behind it.
    int32_t row = 0;
    // 1 runs to the end point, 3 returns to the start point, 4 is finished.
    int32_t attackState = 0;
    engine::Vec2 moveSpeed;
    engine::Vec2 backSpeed;
    bool isDamage = false;
    bool isFollowBack = false;
};

struct SEnemyData {
    EEnemyStatus status = EnemyStatusNone;
    EHitSts hitSts = HitStsNone;
    bool isTarget = false;
    Hero* targetHero = nullptr;
    engine::Vec2 targetPoint;
    engine::Vec2 moveSpeed;
    engine::Vec2 backSpeed;
    float knockBackEndTime = 0.0f;
    int32_t knockBackCount = 0;
    engine::Node* skillWindowNode = nullptr;
};
