#pragma once

// The rules of a quest's end that need no node: which missions were met, the gold of the score,
// the helper's points, the heroes' experience and its level-by-level growth, the consumables put
// back, and what the result report carries. The clear result, the retire result and the mission
// popup read them from here, so the popup's stamps and the result's rewards always agree.

#include "System/HbdPlaydataQuest.h"
#include "VelorinEngine/VleQuestInfo.h"

#include <cstdint>
#include <vector>

class Playdata;

struct SMissionCheck {
    std::vector<bool> met; // one per mission, in the quest's order
    // The rewards of the met missions, in mission order, each mission's rewards in their order,
    // copied so that a master-data reload cannot leave them dangling; rewardMain beside them.
    std::vector<velorinengine::SMissionReward> rewards;
    std::vector<bool> rewardMain;
    int mainMissions = 0;
    int mainMet = 0;
    // All main missions met (always so without main missions).
    bool cleared() const { return mainMet >= mainMissions; }
};

// What a hero's level display stands at: the level and the experience still needed for the next
// one (0 where the hero's level-up table ends).
struct SHeroGrowth {
    int32_t heroId = 0;
    int32_t level = 1;
    int32_t needed = 0;
};

class ResultRules {
public:
    ResultRules() = delete;

    // Only collect missions (type 1) can be met: enemies by kill count (number below 1: all
    // kills together), consumables by the counts in hand, materials by the counts got; any other
    // target (gold included) is never met.
    static bool isMissionMet(const velorinengine::SMissionData& mission, const SPlaydataQuest& quest);
    static SMissionCheck checkMissions(const velorinengine::SQuestInfo& quest, const SPlaydataQuest& record);
    // A cleared check sets the record's clear flag and opens the next quest of stage 1 when this
    // quest was the last one open; true when it opened one.
    static bool applyQuestClear(Playdata& playdata, const SMissionCheck& check);

    static int32_t killTotal(const SPlaydataQuest& quest);
    static int32_t materialTotal(const SPlaydataQuest& quest);
    // Distance (truncated) + 10 per coin, kill and material; a perfect run 1.5 times that.
    static int32_t scoreGold(float distance, uint32_t coin, int32_t kills, int32_t materials, bool perfect);
    // The helper's share of the quest's points: a quarter rounded half up, at least 1; 0 when the
    // quest gives none.
    static int32_t helperPoints(int32_t questPoints);

    // Experience a party hero gained in the run: 0 when it fell, when its table ends at its level
    // or when the copy holds no more than the owned hero.
    static uint32_t heroExpGain(const SPlaydataHero& owned, const SPlaydataHero& copy, bool fell);
    static bool fell(const SPlaydataQuest& quest, const SPlaydataHero& owned);

    static SHeroGrowth startGrowth(const SPlaydataHero& hero);
    // Adds experience level by level; stops where the table ends (needed 0). Levels gained.
    static int addGrowth(SHeroGrowth& growth, uint32_t amount);
    // The experience bar: the part of the level already gathered, 100 where the table ends.
    static float growthPercent(const SHeroGrowth& growth);

    // Gold of the score or of a reward: today's gold, the gold held and the quest's gold.
    static void creditGold(Playdata& playdata, int32_t gold);
    // A reward: material counts go to the materials held, gold is credited (a value below 0
    // credits nothing); the material count added (0 for gold and unknown types).
    static int32_t creditReward(Playdata& playdata, const velorinengine::SMissionReward& reward);
    // The gold of selling `count` pieces at `price` each: never below 0, never past the largest int.
    static int32_t saleGold(int32_t price, int32_t count);
    // Before the report: material rewards join the quest's materials, and what the blacksmith sold
    // leaves them while its gold joins the quest's gold.
    static void prepareReport(Playdata& playdata, const std::vector<velorinengine::SMissionReward>& rewards);
    // Counts held above the count in hand at the end (items picked up in the run) go back to it.
    static void restoreConsumables(Playdata& playdata, const SPlaydataQuest& quest);

    // The stamina refill's price in gold (pay kind 1) or gems (2) from the settings.
    static int32_t staminaRefillPrice(int payKind);
    // One frame of the stamina bar's fill: a twentieth of the maximum (at least 1), capped.
    static int32_t staminaFillStep(int32_t stamina, int32_t max);
};
