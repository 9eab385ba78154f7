#pragma once

#include "VelorinEngine/VleCommonInfo.h"

#include <cstdint>
#include <string>
#include <vector>

// Records of the world around the quests: shops, towns, stages, the game settings, level-up
// tables, recipes and the staff credits.
namespace velorinengine {

struct SShopInfo {
    int32_t no = 0;
    std::string name;
    std::string summary;
    SItemRate items; // the goods
};

struct STownPeople {
    int32_t no = 0;
    int32_t posX = 0;
    int32_t posY = 0;
    int32_t role = 0; // EPeopleRole
};

struct STownInfo : STownCm {
    int32_t mapNo = 0;
    int32_t bgmNo = 0;
    std::vector<STownPeople> people;
};

struct SStageInfo {
    int32_t no = 0;
    std::string name;
    std::string summary;
    std::vector<int32_t> quests; // quest numbers in play order
};

// One user-level row: row[L].value is the experience for the next level at level L;
// row[L - 1].stamina and .friendMax are the maxima at level L.
struct SSettingUser {
    int32_t value = 0;
    int32_t stamina = 0;
    int32_t friendMax = 0;
};

struct SSettingInfo {
    int32_t chargeExStockHero = 0;
    int32_t chargeExStockMaterial = 0;
    int32_t chargeRecoverStamina = 0;
    int32_t chargeRevivalHero = 0;
    int32_t goldExchangeOneCharge = 0;
    int32_t goldRecoverStamina = 0;
    int32_t heroMaxNo = 0;
    int32_t enemyMaxNo = 0;
    int32_t bossMaxNo = 0;
    std::vector<int32_t> heroSellBase; // rarity 1 first
    int32_t naviComment = 0;
    float spDistance = 0.0f;
    float addSpDistance = 0.0f;
    float addSpDamage = 0.0f;
    float addSpAttack = 0.0f;
    float addSpTreasure = 0.0f;
    std::vector<SSettingUser> users;
};

// Experience table of one level-up number: values[L] is what level L needs to reach L + 1.
struct SLevelUpInfo {
    std::vector<int32_t> values;
};

// Equipment numbers of one weapon or armor line, lowest level first.
struct SRecipeLevelInfo {
    std::vector<int32_t> items;
};

struct SCreditInfo {
    std::string company;
    std::string className;
    std::string name;
    std::string degree;
    std::string plist;
    std::string face;
    std::string body;
    std::string comment;
    bool space = false;
};

} // namespace velorinengine
