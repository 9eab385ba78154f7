/*
 * Plain value records for heroes, enemies and town persons, each built on one shared base that
 * carries the identity, stats and collision data. VleManager fills a record in place from its
 * document, and VleIF caches it and hands it out as a pointer to const. Fields that stand for a
 * word are stored as plain int32_t numbers from VleEnums.h.
 */
#pragma once

#include "VelorinEngine/VleCommonInfo.h"

#include <cstdint>
#include <string>
#include <vector>

// Character records: heroes, enemies and town persons (documents "hero_no", "enemy_no", "people_no").
namespace velorinengine {

// Element "char", shared by all characters.
struct SCharInfo : SCharCm {
    int32_t rare = 0;
    int32_t level = 0;
    // VleManager::getMax combines basic and growth as basic + level * growth: basicHp 100 with
    // growthHp 2.5 gives 125 at level 10.
    int32_t basicHp = 0;
    int32_t basicAtk = 0;
    int32_t basicDef = 0;
    float growthHp = 0.0f;
    float growthAtk = 0.0f;
    float growthDef = 0.0f;
    int32_t limitHp = 0;
    int32_t limitAtk = 0;
    int32_t limitDef = 0;
    int32_t skillNo = 0;
    float collisionRate = 0.0f;
    int32_t collisionOffsetX = 0;
    int32_t collisionOffsetY = 0;
    float criticalRate = 0.0f;
};

struct SHeroInfo : SCharInfo {
    int32_t classNo = 0;
    int32_t typeNo = 0;
    int32_t specialNo = 0; // special attack number
    int32_t levelUpNo = 0;
    int32_t weaponNo = 0; // default equipment
    int32_t armorNo = 0;
    int32_t recipeWeaponNo = 0;
    int32_t recipeArmorNo = 0;
    int32_t attackWidth = 0;
    int32_t attackHeight = 0;
    int32_t attackOffsetX = 0;
    int32_t attackOffsetY = 0;
};

struct SEnemyAction {
    // 0 means no known word was read, which differs from EnemyActionStop (1).
    int32_t pattern = 0; // EEnemyActionPattern
    bool startRandom = false;
    float rangeX = 0.0f;
    float move = 0.0f;
    float wait = 0.0f;
    float speed = 0.0f;
};

struct SEnemyReaction {
    int32_t pattern = 0; // EEnemyReactionPattern
    int32_t trigger = 0; // EEnemyReactionTrigger
    float value = 0.0f;
    float rate = 0.0f;
    std::string after;
    SEffectSetting effect;
    SEnemyAction action;
};

struct SEnemyInfo : SCharInfo {
    int32_t cost = 0;
    int32_t exp = 0;
    int32_t gold = 0;
    int32_t category = 0;
    SEnemyAction action;
    // Held by value, so copying an enemy record copies the whole list.
    std::vector<SEnemyReaction> reactions;
    SItemRate drops;
};

struct SPeopleMsg {
    std::string greeting;
    std::string service;
    std::string goodby;
};

struct SPeopleInfo : SCharInfo {
    int32_t shopNo = 0;
    SPeopleMsg shop;
    SPeopleMsg church;
    SPeopleMsg inn;
};

} // namespace velorinengine
