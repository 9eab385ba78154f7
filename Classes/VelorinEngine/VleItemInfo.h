/*
 * Value records for items: one base holds the display, sound, effect, stat and price data, and
 * four derived types add what is particular to each sort of item. VleManager fills them, and its
 * getMax for heroes combines weapon and armor stats with the hero's own.
 */
#pragma once

#include "VelorinEngine/VleCommonInfo.h"

#include <cstdint>
#include <vector>

// Item records: weapons, armors, consumables and materials ("weapon_no", "armor_no", "consum_no",
// "material_no"), all built on the element "item".
namespace velorinengine {

struct SItemInfo : SItemCm {
    int32_t rare = 0;
    float collisionRate = 0.0f;
    int32_t useSeNo = 0;
    float useSeWait = 0.0f;
    int32_t dropSeNo = 0;
    float dropSeWait = 0.0f;
    SEffectSetting effect;
    int32_t basicHp = 0;
    int32_t basicAtk = 0;
    int32_t basicDef = 0;
    int32_t basicSpg = 0;
    int32_t basicExp = 0;
    int32_t basicGold = 0;
    int32_t basicCoin = 0;
    // getMax multiplies the hero's sum by the weapon's rate and then the armor's, so 1 is neutral
    // and 1.5 adds half. The default 0 brings the whole product to 0.
    float rateHp = 0.0f;
    float rateAtk = 0.0f;
    float rateDef = 0.0f;
    float rateSpg = 0.0f;
    float rateExp = 0.0f;
    float rateGold = 0.0f;
    float rateCoin = 0.0f;
    int32_t priceKind = 0; // EMoneyKind
    int32_t buyPrice = 0;
    int32_t sellPrice = 0;
};

struct SSynthesisMaterial {
    int32_t no = 0;
    int32_t num = 0;
};

// What making this equipment costs.
struct SSynthesisInfo {
    int32_t gold = 0;
    std::vector<SSynthesisMaterial> materials;
};

struct SWeaponInfo : SItemInfo {
    SSynthesisInfo synthesis;
};

struct SArmorInfo : SItemInfo {
    SSynthesisInfo synthesis;
};

struct SConsumInfo : SItemInfo {
    int32_t itemType = 0; // EConsumItemType
    int32_t action = 0;   // EConsumItemAction
    int32_t priority = 0;
};

struct SMaterialInfo : SItemInfo {
    int32_t materialType = 0; // EMaterialType
    std::vector<int32_t> hints;
};

} // namespace velorinengine
