/*
 * Works out what a finished quest earned and writes it to the player's data. The checks, totals
 * and growth steps compute from the records they are given, while applyQuestClear, creditGold,
 * creditReward, prepareReport and restoreConsumables change the play data. Mission results flow
 * from isMissionMet through checkMissions into applyQuestClear, and the collected rewards can then
 * be credited and reported. Sums are made in 64 bits and clamped where large counts could overflow
 * an int.
 */
#include "System/HbdResultRules.h"

#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/MasterLookup.h"
#include "System/MenuRules.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kMissionCollect = 1;
constexpr int kTargetEnemy = 1;
constexpr int kTargetConsum = 2;
constexpr int kTargetMaterial = 3;
constexpr int kStageOne = 1;
constexpr int kDefaultRefillGold = 1000;
constexpr int kDefaultRefillGems = 100;

bool countReaches(const std::map<int32_t, int32_t>& counts, int32_t no, int32_t value)
{
    // Unlike the enemy target, a number below 1 does not mean a total here; it fails the mission.
    if (no < 1)
        return false;
    const auto it = counts.find(no);
    // An item without an entry fails even when the wanted value is 0.
    return it != counts.end() && it->second >= value;
}

int32_t sumOf(const std::map<int32_t, int32_t>& counts)
{
    int64_t sum = 0;
    for (const auto& [no, count] : counts)
        sum += count;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

} // namespace

bool ResultRules::isMissionMet(const velorinengine::SMissionData& mission, const SPlaydataQuest& quest)
{
    if (mission.type != kMissionCollect)
        return false;
    switch (mission.target) {
    case kTargetEnemy: {
        if (mission.no < 1)
            return killTotal(quest) >= mission.value;
        const auto it = quest.enemyKillCnt.find(mission.no);
        // An enemy that was not killed counts as 0 kills, so a wanted value of 0 is met without an
        // entry.
        return (it != quest.enemyKillCnt.end() ? it->second : 0) >= mission.value;
    }
    case kTargetConsum: return countReaches(quest.useItemConsum, mission.no, mission.value);
    case kTargetMaterial: return countReaches(quest.itemMaterial, mission.no, mission.value);
    default: return false;
    }
}

SMissionCheck ResultRules::checkMissions(const velorinengine::SQuestInfo& quest, const SPlaydataQuest& record)
{
    SMissionCheck check;
    for (const velorinengine::SMissionData& mission : quest.missions) {
        const bool met = isMissionMet(mission, record);
        check.met.push_back(met);
        if (mission.main)
            ++check.mainMissions;
        if (!met)
            continue;
        if (mission.main)
            ++check.mainMet;
        for (const velorinengine::SMissionReward& reward : mission.rewards) {
            // Both lists grow together, so rewardMain[i] tells whether rewards[i] came from a main
            // mission.
            check.rewards.push_back(reward);
            check.rewardMain.push_back(mission.main);
        }
    }
    return check;
}

// With 4 quests of the stage cleared, clearing quest 5 opens the next one if the stage's quest
// maximum is above 5. Clearing quest 3 again, or the quest at the maximum, sets the clear flag but
// returns false.
bool ResultRules::applyQuestClear(Playdata& playdata, const SMissionCheck& check)
{
    const SPlaydataQuest* quest = playdata.getDataQuest();
    if (quest == nullptr || !check.cleared())
        return false;
    playdata.setQuestClear();
    // A screen made again after the blacksmith checks again: the quest is no longer the last
    // one open then, so nothing opens twice.
    if (quest->questId < playdata.getQuestMaxNum(kStageOne) &&
        quest->questId == playdata.getQuestClearNum(kStageOne) + 1) {
        playdata.addClearQuest(kStageOne);
        return true;
    }
    return false;
}

int32_t ResultRules::killTotal(const SPlaydataQuest& quest)
{
    return sumOf(quest.enemyKillCnt);
}

int32_t ResultRules::materialTotal(const SPlaydataQuest& quest)
{
    return sumOf(quest.itemMaterial);
}

// A distance of 1234.9 with 12 coins, 30 kills and 5 materials gives 1234 + 120 + 300 + 50 = 1704,
// or 2556 for a perfect run. The half is cut off, and the clamp comes after the factor so that the
// bonus cannot overflow.
int32_t ResultRules::scoreGold(float distance, uint32_t coin, int32_t kills, int32_t materials, bool perfect)
{
    int64_t gold = static_cast<int64_t>(0.0f + distance);
    gold += static_cast<int64_t>(coin) * 10;
    gold += static_cast<int64_t>(kills) * 10;
    gold += static_cast<int64_t>(materials) * 10;
    if (perfect)
        gold = static_cast<int64_t>(static_cast<double>(gold) * 1.5);
    return static_cast<int32_t>(std::clamp<int64_t>(gold, 0, INT32_MAX));
}

int32_t ResultRules::helperPoints(int32_t questPoints)
{
    if (questPoints < 1)
        return 0;
    // Adding 0.5 and truncating rounds half up: 10 points give 2.5 + 0.5 = 3, and 9 give 2.75, so
    // 2. One point gives 0.75, which the minimum lifts to 1.
    const double value = static_cast<double>(static_cast<float>(questPoints) * 0.25f) + 0.5;
    return value < 1.0 ? 1 : static_cast<int32_t>(value);
}

bool ResultRules::fell(const SPlaydataQuest& quest, const SPlaydataHero& owned)
{
    const auto it = quest.deadFlags.find(owned.trnHeroId);
    return it != quest.deadFlags.end() && it->second;
}

uint32_t ResultRules::heroExpGain(const SPlaydataHero& owned, const SPlaydataHero& copy, bool heroFell)
{
    // The copy holds the experience as it stood in the run, the owned hero the value before it.
    // Leaving early when the copy is not ahead keeps the difference from wrapping in the unsigned
    // result.
    if (heroFell || CmUtil::getHeroNextLevelExp(owned.heroId, owned.lv) <= 0 || copy.exp <= owned.exp)
        return 0;
    return static_cast<uint32_t>(static_cast<int64_t>(copy.exp) - owned.exp);
}

SHeroGrowth ResultRules::startGrowth(const SPlaydataHero& hero)
{
    SHeroGrowth growth;
    growth.heroId = hero.heroId;
    growth.level = hero.lv;
    const int need = CmUtil::getHeroNextLevelExp(hero.heroId, hero.lv);
    // restExp is what the hero already has towards the next level: with 500 needed and 120
    // gathered, 380 remain.
    growth.needed = need > 0 ? std::max(need - hero.restExp, 0) : 0;
    return growth;
}

// With 30 needed, 100 to add and next levels of 50 and 80, 70 is left after the first level and 20
// after the second; needed then drops from 80 to 60 and 2 is returned.
int ResultRules::addGrowth(SHeroGrowth& growth, uint32_t amount)
{
    int gained = 0;
    int64_t left = amount;
    // Every table ends, and each round raises the level, so this is bounded.
    while (left > 0 && growth.needed > 0) {
        // An amount equal to the need falls through and raises the level, so needed is not left at
        // 0 below the table's end.
        if (left < growth.needed) {
            growth.needed -= static_cast<int32_t>(left);
            break;
        }
        left -= growth.needed;
        ++growth.level;
        ++gained;
        // At the table's end this becomes 0, which stops the loop and drops whatever experience is
        // left.
        growth.needed = std::max(CmUtil::getHeroNextLevelExp(growth.heroId, growth.level), 0);
    }
    return gained;
}

float ResultRules::growthPercent(const SHeroGrowth& growth)
{
    const int need = CmUtil::getHeroNextLevelExp(growth.heroId, growth.level);
    if (need <= 0)
        return 100.0f;
    // The minimum keeps the bar from going below 0 if needed is larger than the level's table
    // value. With 200 for the level and 50 missing, the bar stands at 75.
    return 100.0f * static_cast<float>(need - std::min(growth.needed, need)) / static_cast<float>(need);
}

void ResultRules::creditGold(Playdata& playdata, int32_t gold)
{
    playdata.addValTodayGold(gold);
    playdata.addValGold(gold);
    playdata.addValQuestGold(gold);
}

int32_t ResultRules::creditReward(Playdata& playdata, const velorinengine::SMissionReward& reward)
{
    const int32_t value = std::max(reward.value, 0);
    if (reward.type == "material") {
        playdata.addValItemMaterial(reward.no, value);
        return value;
    }
    if (reward.type == "gold")
        creditGold(playdata, value);
    return 0;
}

int32_t ResultRules::saleGold(int32_t price, int32_t count)
{
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(price) * count, 0, INT32_MAX));
}

// The changes are additions to the quest's record, so this belongs once before a report; a second
// call would count rewards and sales again.
void ResultRules::prepareReport(Playdata& playdata, const std::vector<velorinengine::SMissionReward>& rewards)
{
    for (const velorinengine::SMissionReward& reward : rewards)
        if (reward.type == "material")
            playdata.addValQuestItemMaterial(reward.no, std::max(reward.value, 0));
    for (const auto& [no, count] : playdata.getItemMaterialSell()) {
        playdata.addValQuestItemMaterial(no, -count);
        const velorinengine::SMaterialInfo* info = MasterLookup::current().material(no);
        // A sold material without master data still leaves the count but brings no gold, as its
        // price is unknown.
        if (info != nullptr)
            playdata.addValQuestGold(saleGold(info->sellPrice, count));
    }
}

void ResultRules::restoreConsumables(Playdata& playdata, const SPlaydataQuest& quest)
{
    for (const auto& [no, inHand] : quest.useItemConsum) {
        const int held = playdata.getValItemConsum(no);
        // Holding 5 with 3 in hand at the end adds -2. A held count at or below the one in hand is
        // left alone.
        if (held > inHand)
            playdata.addValItemConsum(no, inHand - held);
    }
}

int32_t ResultRules::staminaRefillPrice(int payKind)
{
    const velorinengine::SSettingInfo* settings = MasterLookup::current().settings();
    // Any pay kind other than 1 gets the gem price. Missing settings or a price below 1 fall back
    // to the defaults, so a refill does not become free.
    if (payKind == 1) {
        const int gold = settings != nullptr ? settings->goldRecoverStamina : 0;
        return gold > 0 ? gold : kDefaultRefillGold;
    }
    const int gems = settings != nullptr ? settings->chargeRecoverStamina : 0;
    return gems > 0 ? gems : kDefaultRefillGems;
}

int32_t ResultRules::staminaFillStep(int32_t stamina, int32_t max)
{
    if (stamina >= max)
        return max;
    // The last step is cut to the maximum: at 97 of 100 with a step of 5, the result is 100, not
    // 102.
    return std::min(static_cast<int32_t>(static_cast<float>(stamina) + staminaStep(max)), max);
}
