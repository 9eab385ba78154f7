#pragma once

#include "VelorinEngine/VleCommonInfo.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The quest record ("quest_no"): stories, missions and the phases of the run.
namespace velorinengine {

struct SQuestStory {
    int32_t charKind = 0; // ECharKind of the speaker
    int32_t no = 0;
    std::string value; // message key
    std::vector<int32_t> numbers;
};

struct SMissionReward {
    std::string type; // "material" or "gold"
    int32_t no = 0;
    int32_t value = 0;
};

struct SMissionData {
    int32_t type = 0;   // EMissionType
    int32_t target = 0; // EMissionTarget
    int32_t no = 0;
    int32_t value = 0;
    bool main = false;
    std::vector<SMissionReward> rewards;
};

struct SPhaseMapChip {
    int32_t no = 0;
    int32_t action = 0; // EMapTipAction
    float value = 0.0f;
};

// Held inside its phase; the boss enemy of a run keeps a pointer to it.
struct SPhaseBoss {
    int32_t no = 0;
    int32_t bgmNo = 0;
    int32_t level = 0;
    int32_t distance = 0;
    float attackCycle = 0.0f;
    int32_t action = 0; // EBossAction
    SItemRate drops;
};

struct SPhaseEnemyNormal {
    int32_t no = 0;
    int32_t level = 0;
    float rate = 0.0f;
    SItemRate drops;
};

struct SPhaseTown {
    int32_t no = 0;
    float rate = 0.0f;
};

struct SPhaseData {
    int32_t phaseNo = 0;
    int32_t bgmNo = 0;
    float speed = 0.0f;
    int32_t shift = 0;
    float encountCycle = 0.0f;
    int32_t cost = 0;
    int32_t level = 0;
    float itemRate = 0.0f;
    int32_t mapNo = 0;
    float mapSpeed = 0.0f;
    int32_t mapShift = 0;
    std::vector<SPhaseMapChip> mapChips;
    float enemyEncountCycle = 0.0f;
    int32_t enemyCost = 0;
    int32_t enemyLevel = 0;
    SPhaseBoss boss;
    std::vector<SPhaseEnemyNormal> normals;
    SItemRate items;
    std::vector<SPhaseTown> towns;
};

// Rank slots: 0 F, 1 and 2 both from "rankE", 3 D, 4 C, 5 B, 6 A, 7 S.
constexpr int kQuestRankSlots = 8;

struct SQuestInfo {
    int32_t no = 0;
    std::string name;
    std::string summary;
    int32_t stamina = 0;
    int32_t exp = 0;
    std::array<int32_t, kQuestRankSlots> rank{};
    std::vector<SQuestStory> stories;
    std::vector<SMissionData> missions;
    std::map<int32_t, SPhaseData> phases; // phase number (from 1) -> phase
};

} // namespace velorinengine
