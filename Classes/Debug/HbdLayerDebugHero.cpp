/*
 * Supplies the rows that change the hero book, rental heroes, owned heroes' levels and the user's
 * rank, all through Playdata. Levels and experience are kept in step by setHeroLevel(), which sums
 * the hero's level-up table, found through the hero's master record. Sums are made in 64 bits and
 * clamped when they are stored in the hero's fields. m_No changes its meaning by row: a hero
 * number, an index into the owned heroes or a user rank.
 */
#include "Debug/HbdLayerDebugHero.h"

#include "System/HbdCommnUtility.h"
#include "System/HbdPlaydata.h"
#include "System/Network/HbdNetTime.h"
#include "VelorinEngine/VleIF.h"

#include <algorithm>

namespace velorin {
namespace {

constexpr int kPurchaseSe = 7;
constexpr int kMaxHeroLevel = 999;
constexpr int kMaxUserLevel = 100;
constexpr int kRentalSeconds = 86400;
constexpr int kRentalGem = 100;

// A level-up table entry; past the table's end, or with no table, 0.
int64_t tableEntry(const velorinengine::SLevelUpInfo* table, int index)
{
    if (table == nullptr || index < 0 || index >= static_cast<int>(table->values.size()))
        return 0;
    return table->values[static_cast<size_t>(index)];
}

// Sums entries 0 to level - 1. With a table of 0, 10, 25, 50, level 3 gives 0 + 10 + 25 = 35. A
// level past the end sums the whole table, and a level of 0 or less gives 0.
int64_t experienceBelow(const velorinengine::SLevelUpInfo* table, int level)
{
    int64_t sum = 0;
    const int end = table == nullptr ? 0 : std::min(level, static_cast<int>(table->values.size()));
    for (int i = 0; i < end; ++i)
        sum += tableEntry(table, i);
    return sum;
}

int32_t clampToInt(int64_t value)
{
    // Clamped before the cast, so a sum too large for 32 bits ends at INT32_MAX instead of
    // wrapping to another value.
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Null when the hero has no master record; the table functions above accept that and count 0.
const velorinengine::SLevelUpInfo* levelUpTableOf(int heroNo)
{
    auto* vle = velorinengine::VleIF::getInstance();
    const auto* info = vle->getHeroInfo(heroNo);
    return info != nullptr ? vle->getLevelUpInfo(info->levelUpNo) : nullptr;
}

// The owned heroes row 6 changes: every one for a negative index, else the one at the index.
template <class Change>
void forOwnedHeroes(int index, Change change)
{
    // Taken by reference, so the change is made to the player's own heroes and not to copies.
    auto& heroes = Playdata::getInstance()->getDataHero();
    if (index < 0)
        for (SPlaydataHero& hero : heroes)
            change(hero);
    else if (index < static_cast<int>(heroes.size()))
        change(heroes[static_cast<size_t>(index)]);
}

} // namespace

// Works without a master record too: the hero then has level 0 and weapon and armor 0.
SPlaydataHero LayerDebugHero::makeRentalHero(int no)
{
    const auto* info = velorinengine::VleIF::getInstance()->getHeroInfo(no);
    SPlaydataHero hero;
    hero.trnHeroId = "DEBUG_HEROID:" + std::to_string(no);
    hero.position = HeroPositionRental;
    hero.heroId = no;
    // heroId must be set before this call, which uses it to find the level-up table.
    setHeroLevel(hero, info != nullptr ? info->level : 0, true);
    hero.weaponId = info != nullptr ? info->weaponNo : 0;
    hero.armorId = info != nullptr ? info->armorNo : 0;
    hero.rentalEndDate = clampToInt(NetTime::getInstance()->getTimeSec() + kRentalSeconds);
    hero.gem = kRentalGem;
    return hero;
}

// With a table of 0, 10, 25, 50, level 2 gives exp 0 + 10 = 10 and restExp 25 with restAtLevel,
// otherwise 0. The level itself is stored as given, even when the table is shorter.
void LayerDebugHero::setHeroLevel(SPlaydataHero& hero, int level, bool restAtLevel)
{
    const auto* table = levelUpTableOf(hero.heroId);
    hero.lv = level;
    hero.exp = clampToInt(experienceBelow(table, level));
    hero.restExp = restAtLevel ? clampToInt(tableEntry(table, level)) : 0;
}

std::vector<LayerDebugCheat::Row> LayerDebugHero::makeRows()
{
    Playdata* pd = Playdata::getInstance();
    // A lambda, so the highest hero number is looked up at the tap and not when the rows are made.
    auto heroMax = [] { return velorinengine::VleIF::getInstance()->getSettingInfo()->heroMaxNo; };
    auto setUserLevel = [pd](int level) {
        pd->setValLevel(level);
        // A negative result is raised to 0 before the cast; -1 would otherwise become the largest
        // unsigned value.
        pd->setValTotalExp(static_cast<unsigned>(std::max(0, CmUtil::getUserTotalExp(level))));
        pd->setValNextExp(static_cast<unsigned>(std::max(0, CmUtil::getUserNextLevelExp(level))));
    };
    return {
        {status([this] { return "勇者図鑑No：" + std::to_string(m_No); })},
        {button("MAX",
                [pd, heroMax] {
                    for (int i = 1; i <= heroMax(); ++i)
                        pd->getHero(i);
                    return kPurchaseSe;
                }),
         button("ADD",
                [this, pd] {
                    pd->getHero(m_No);
                    return kPurchaseSe;
                })},
        {status([this] { return "レンタル勇者No：" + std::to_string(m_No); })},
        {button("MAX",
                [pd, heroMax] {
                    for (int i = 1; i <= heroMax(); ++i)
                        pd->addDataHero(makeRentalHero(i), true);
                    return kPurchaseSe;
                }),
         button("ADD",
                [this, pd] {
                    const auto* info = velorinengine::VleIF::getInstance()->getHeroInfo(m_No);
                    // Adds a hero only when the record found carries the very number asked for.
                    // The sound is the same either way.
                    if (info != nullptr && info->no == m_No)
                        pd->addDataHero(makeRentalHero(m_No), true);
                    return kPurchaseSe;
                })},
        {status([this] { return "レベル設定勇者Index：" + std::to_string(m_No); })},
        {button("ONE",
                [this] {
                    // m_No is an index from 0 here: the default 1 picks the second owned hero, -1
                    // all of them, and an index past the end none.
                    forOwnedHeroes(m_No, [](SPlaydataHero& hero) {
                        const auto* table = levelUpTableOf(hero.heroId);
                        hero.lv = 1;
                        // Set to 0 directly, whereas setHeroLevel() with level 1 would count table
                        // entry 0.
                        hero.exp = 0;
                        hero.restExp =
                            table != nullptr && table->values.size() >= 2 ? clampToInt(tableEntry(table, 1)) : 0;
                    });
                    return kPurchaseSe;
                }),
         button("MAX",
                [this] {
                    forOwnedHeroes(m_No, [](SPlaydataHero& hero) { setHeroLevel(hero, kMaxHeroLevel, false); });
                    return kPurchaseSe;
                }),
         button("SET",
                [this] {
                    // The default value of 1000 becomes 999 here, and 0 becomes 1.
                    const int level = std::clamp(m_Value, 1, kMaxHeroLevel);
                    forOwnedHeroes(m_No, [level](SPlaydataHero& hero) { setHeroLevel(hero, level, false); });
                    return kPurchaseSe;
                })},
        {status([this] { return "ユーザーランク設定：" + std::to_string(m_No); })},
        {button("ONE",
                [pd] {
                    pd->setValLevel(1);
                    pd->setValTotalExp(0);
                    pd->setValNextExp(static_cast<unsigned>(std::max(0, CmUtil::getUserNextLevelExp(1))));
                    return kPurchaseSe;
                }),
         button("MAX",
                [pd] {
                    pd->setValLevel(kMaxUserLevel);
                    pd->setValTotalExp(static_cast<unsigned>(std::max(0, CmUtil::getUserTotalExp(kMaxUserLevel))));
                    // The top rank has nothing left to reach, so this is set without asking
                    // CmUtil.
                    pd->setValNextExp(0);
                    return kPurchaseSe;
                }),
         button("SET",
                [this, setUserLevel] {
                    // The rank comes from the number box, not the value box: 0 gives rank 1 and
                    // 250 gives rank 100.
                    setUserLevel(std::clamp(m_No, 1, kMaxUserLevel));
                    return kPurchaseSe;
                })},
    };
}

} // namespace velorin
