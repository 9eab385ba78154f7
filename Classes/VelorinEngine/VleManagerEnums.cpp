/*
 * Turns the words found in the XML documents into the numbers that the records store. Each
 * vocabulary has its own constant table, and each method passes its table to lookup, which returns
 * 0 when nothing matches. A bad word is therefore not reported but shows up as 0 in the record.
 * The tables never change at run time, so the methods share no mutable state and can be called in
 * any order.
 */
#include "VelorinEngine/VleManager.h"

#include <string_view>

// The words of the documents, compared whole and case-sensitively (the documents' own spellings,
// "straigh", "reviva" and "goodby", are the ones that count).
namespace velorinengine {

namespace {

// The word is a view, not a copy, so it must point at text that outlives the table, as string
// literals do. A value must not be 0, since that is the answer for an unknown word.
struct WordValue {
    std::string_view word;
    int32_t value;
};

// The size N is deduced from the array, so a table can grow without a count to update. The search
// runs from the front and the first match wins; a word listed twice would only ever give its first
// value.
template <size_t N>
int32_t lookup(const WordValue (&table)[N], const std::string& word)
{
    for (const WordValue& entry : table)
        if (entry.word == word)
            return entry.value;
    // No table holds an empty word, so an empty string ends up here as well.
    return 0;
}

// For example "straigh" gives 2, while "straight" differs by one letter and gives 0.
constexpr WordValue kActionPattern[] = {{"stop", 1}, {"straigh", 2}, {"softwave", 3}, {"sharpwave", 4}};
// "none" is a word of its own with the value 1. It differs from 0, which means that the word was
// not recognised.
constexpr WordValue kReactionPattern[] = {{"none", 1}, {"attack", 2}, {"item", 3}, {"skill", 4}};
constexpr WordValue kReactionTrigger[] = {{"mimic", 1}, {"knockback", 2}, {"hp", 3}, {"time", 4}, {"autoattack", 5}};
// Numbers have a meaning only within their own table: "stop" is 3 here but 1 among the action
// patterns.
constexpr WordValue kSeMode[] = {{"play", 1}, {"repeat", 2}, {"stop", 3}};
// Mixed-case words must match letter by letter, so "skillBlock" gives 13 and "skillblock" gives 0.
constexpr WordValue kSkillKind[] = {
    {"none", 1},        {"hp", 2},           {"damage", 3}, {"atk", 4},           {"def", 5},           {"critical", 6},
    {"speed", 7},       {"spgauge", 8},      {"gold", 9},   {"damageImpart", 10}, {"stun", 11},         {"sleep", 12},
    {"skillBlock", 13}, {"skillCancel", 14}, {"pig", 15},   {"invincibles", 16},  {"counterattack", 17}};
// readPart switches on these numbers through the PartUnit constants to choose which fields to
// fill, so table and constants have to agree.
constexpr WordValue kSkillPartUnit[] = {{"int", 1},       {"float", 2},       {"percent", 3},
                                        {"intRandom", 4}, {"floatRandom", 5}, {"infinity", 6}};
// The three words have the same numbers as in the part unit table, but "infinity" and the random
// units are not accepted here and give 0.
constexpr WordValue kSkillUnit[] = {{"int", 1}, {"float", 2}, {"percent", 3}};
constexpr WordValue kTarget[] = {{"self", 1}, {"party", 2}, {"enemy", 3}, {"enemies", 4},
                                 {"all", 5},  {"area", 6},  {"screen", 7}};
// Comparing whole words keeps the similar names apart: "hpLess" gives 4 and is not caught by the
// earlier "hpLessDie", which gives 2.
constexpr WordValue kCondition[] = {{"none", 1},      {"hpLessDie", 2}, {"hpGreaterDie", 3}, {"hpLess", 4},
                                    {"hpGreater", 5}, {"damage", 6},    {"auto", 7}};
constexpr WordValue kSkillType[] = {{"shortRange", 1}, {"longRange", 2},   {"heal", 3},
                                    {"supportUp", 4},  {"supportDown", 5}, {"counter", 6}};
constexpr WordValue kTrigger[] = {{"always", 1}, {"cycle", 2}, {"contact", 3}, {"attack", 4}, {"defense", 5}};
constexpr WordValue kBossAction[] = {
    {"through", 1}, {"persistence", 2}, {"diamond", 3}, {"updown", 4}, {"pendulum", 5}};
constexpr WordValue kSpAtkType[] = {{"onebyone", 1}, {"contact", 2}};
// The effect document parser sets the EffectMode constants from element names and does not go
// through this table, so a change to the modes has to be made in both places.
constexpr WordValue kEffectMode[] = {{"sprite", 1}, {"particle", 2}, {"se", 3}};
constexpr WordValue kMissionType[] = {{"collect", 1}};
constexpr WordValue kMissionTarget[] = {{"enemy", 1}, {"consum", 2}, {"material", 3}, {"gold", 4}};
constexpr WordValue kMaterialType[] = {{"enemy", 1}, {"treasure", 2}};
// An unlisted word gives 0 here; the fallback to ConsumDrop in getDataConsum applies only when the
// attribute is absent.
constexpr WordValue kConsumItemType[] = {{"drop", 1}, {"start", 2}, {"phase", 3}, {"condition", 4}};
constexpr WordValue kConsumItemAction[] = {{"none", 1}, {"reviva", 2}, {"recover", 3}, {"cure", 4},
                                           {"sp2", 5},  {"exp2", 6},   {"coin2", 7}};
// The values start at 2, so this table never yields 1. A missing price type doesn't reach the
// table, as readItemPrice puts MoneyGold in its place.
constexpr WordValue kMoneyKind[] = {{"gold", 2}, {"charge", 3}};
constexpr WordValue kCharKind[] = {{"hero", 1}, {"enemy", 2}, {"people", 3}};
constexpr WordValue kPeopleRole[] = {{"shop", 1}, {"church", 2}, {"inn", 3}};
constexpr WordValue kMapTipAction[] = {{"hp", 1}};

} // namespace

int32_t VleManager::getActionPatternString2Enum(const std::string& w)
{
    return lookup(kActionPattern, w);
}
int32_t VleManager::getReactionPatternString2Enum(const std::string& w)
{
    return lookup(kReactionPattern, w);
}
int32_t VleManager::getReactionTriggerString2Enum(const std::string& w)
{
    return lookup(kReactionTrigger, w);
}
int32_t VleManager::getSeModeString2Enum(const std::string& w)
{
    return lookup(kSeMode, w);
}
int32_t VleManager::getSkillKindString2Enum(const std::string& w)
{
    return lookup(kSkillKind, w);
}
int32_t VleManager::getSkillPartUnitString2Enum(const std::string& w)
{
    return lookup(kSkillPartUnit, w);
}
int32_t VleManager::getSkillUnitString2Enum(const std::string& w)
{
    return lookup(kSkillUnit, w);
}
int32_t VleManager::getTargetString2Enum(const std::string& w)
{
    return lookup(kTarget, w);
}
int32_t VleManager::getConditionString2Enum(const std::string& w)
{
    return lookup(kCondition, w);
}
// Reads the skill type table. The kind of a single skill part goes through getSkillKindString2Enum
// instead.
int32_t VleManager::getSkillString2Enum(const std::string& w)
{
    return lookup(kSkillType, w);
}
int32_t VleManager::getTriggerString2Enum(const std::string& w)
{
    return lookup(kTrigger, w);
}
int32_t VleManager::getBossActionString2Enum(const std::string& w)
{
    return lookup(kBossAction, w);
}
int32_t VleManager::getSpAtkTypeString2Enum(const std::string& w)
{
    return lookup(kSpAtkType, w);
}
int32_t VleManager::getEffectModeString2Enum(const std::string& w)
{
    return lookup(kEffectMode, w);
}
int32_t VleManager::getMissionTypeString2Enum(const std::string& w)
{
    return lookup(kMissionType, w);
}
int32_t VleManager::getMissionTargetString2Enum(const std::string& w)
{
    return lookup(kMissionTarget, w);
}
int32_t VleManager::getMaterialTypeString2Enum(const std::string& w)
{
    return lookup(kMaterialType, w);
}
int32_t VleManager::getConsumItemTypeString2Enum(const std::string& w)
{
    return lookup(kConsumItemType, w);
}
int32_t VleManager::getConsumItemActionString2Enum(const std::string& w)
{
    return lookup(kConsumItemAction, w);
}
int32_t VleManager::getMoneyKindString2Enum(const std::string& w)
{
    return lookup(kMoneyKind, w);
}
int32_t VleManager::getCharKindString2Enum(const std::string& w)
{
    return lookup(kCharKind, w);
}
int32_t VleManager::getPeopleRoleString2Enum(const std::string& w)
{
    return lookup(kPeopleRole, w);
}
// Serves the map chips of a quest phase, not the movement of enemies: "stop" gives 0 here but 1 in
// getActionPatternString2Enum.
int32_t VleManager::getActionString2Enum(const std::string& w)
{
    return lookup(kMapTipAction, w);
}

} // namespace velorinengine
