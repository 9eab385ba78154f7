// The record of the quest in progress. Without a record every setter does nothing and every
// getter gives 0, false or null; none of these touches the save flag.

#include "System/HbdPlaydata.h"

#include "System/MasterLookup.h"

#include <algorithm>
#include <numeric>

namespace {

// Three deck slots plus the helper; the prologue fills the same four places.
constexpr int kQuestHeroMax = 4;
constexpr int kConsumActionMin = 1;
constexpr int kConsumActionMax = 7;
constexpr int kPrologueLevel = 20;

// The sum is made in 64 bits so that it can go below zero before it is clamped: 100 with a delta
// of -150 gives 0, not a wrapped value.
uint32_t addMoney(uint32_t value, int delta)
{
    return static_cast<uint32_t>(std::clamp<int64_t>(static_cast<int64_t>(value) + delta, 0, Playdata::kMoneyMax));
}

// Uses find rather than the index operator, so asking about an unknown number adds no entry and
// works on a const map.
int countOf(const std::map<int32_t, int32_t>& counts, int no)
{
    if (no < 1)
        return 0;
    auto it = counts.find(no);
    return it != counts.end() ? it->second : 0;
}

// Stops at the limits of the type instead of overflowing: INT32_MAX plus 1 stays INT32_MAX.
int32_t addSaturated(int32_t value, int32_t delta)
{
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(value) + delta, INT32_MIN, INT32_MAX));
}

} // namespace

// Replaces any earlier record, so pointers into the old one become invalid. User, heroes and
// consumables are copied, and changes made to the record during the quest do not reach the held
// state by themselves.
SPlaydataQuest* Playdata::initDataQuest(int questId, const SPlaydataFriend& helper)
{
    m_Quest = std::make_unique<SPlaydataQuest>();
    m_Quest->questId = questId;
    m_Quest->user = m_User;
    for (int slot = 0; slot < kDeckSlots; ++slot) {
        // Callers check the deck first; an empty slot still takes its place so that the
        // helper stays the fourth hero.
        const SPlaydataHero* hero = getDataPartyHero(slot);
        m_Quest->heroes.push_back(hero != nullptr ? *hero : SPlaydataHero{});
        // An empty slot gets no dead flag, and setDeadHero ignores ids without one.
        if (hero != nullptr && !hero->trnHeroId.empty())
            m_Quest->deadFlags.emplace(hero->trnHeroId, false);
    }
    m_Quest->heroes.push_back(helper.hero);
    m_Quest->friendData = helper;
    m_Quest->deadFlags.emplace(helper.hero.trnHeroId, false);
    m_Quest->useItemConsum = m_ItemConsum;
    return m_Quest.get();
}

// Builds the party from master numbers 1 to 4 with made-up ids 001 to 004, without reading the
// decks. friendData keeps its empty default, as the fourth hero is no helper here.
SPlaydataQuest* Playdata::initDataQuestPrologue()
{
    m_Quest = std::make_unique<SPlaydataQuest>();
    m_Quest->questId = 1;
    m_Quest->user = m_User;
    auto& master = MasterLookup::current();
    for (int no = 1; no <= kQuestHeroMax; ++no) {
        SPlaydataHero hero;
        hero.trnHeroId = "00" + std::to_string(no);
        hero.position = HeroPositionUser;
        hero.heroId = no;
        hero.lv = kPrologueLevel;
        if (const auto* info = master.hero(no)) {
            // Short tables or empty recipes give 0 rather than reading past their end.
            if (const auto* table = master.levelUp(info->levelUpNo)) {
                const auto& v = table->values;
                // With 25 values the total sums indices 0 to 19 and restExp takes index 20; with
                // 12 values it sums all twelve and restExp stays 0.
                const size_t n = std::min<size_t>(v.size(), kPrologueLevel);
                hero.exp = static_cast<int32_t>(
                    std::accumulate(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n), int64_t{0}));
                hero.restExp = v.size() > kPrologueLevel ? v[kPrologueLevel] : 0;
            }
            if (const auto* recipe = master.weaponRecipe(info->recipeWeaponNo);
                recipe != nullptr && !recipe->items.empty())
                hero.weaponId = recipe->items.front();
            if (const auto* recipe = master.armorRecipe(info->recipeArmorNo);
                recipe != nullptr && !recipe->items.empty())
                hero.armorId = recipe->items.front();
        }
        // The id is read here before the next line moves the hero away; swapping the two would
        // store a moved-from text as the key.
        m_Quest->deadFlags.emplace(hero.trnHeroId, false);
        m_Quest->heroes.push_back(std::move(hero));
    }
    m_Quest->useItemConsum = m_ItemConsum;
    return m_Quest.get();
}

void Playdata::setQuestClear()
{
    // There is no way back to false in the same record; only starting a new one resets it.
    if (m_Quest)
        m_Quest->clear = true;
}

bool Playdata::getQuestClear() const
{
    return m_Quest && m_Quest->clear;
}

void Playdata::runQuestTutorial()
{
    if (m_Quest)
        m_Quest->tutorial = true;
}

SPlaydataHero* Playdata::getDataQuestHero(int index)
{
    // The vector size is tested as well as the fixed maximum. Indices 0 to 2 are the deck slots
    // and 3 is the last hero added.
    if (!m_Quest || index < 0 || index >= kQuestHeroMax || static_cast<size_t>(index) >= m_Quest->heroes.size())
        return nullptr;
    return &m_Quest->heroes[static_cast<size_t>(index)];
}

void Playdata::setDeadHero(const std::string& trnHeroId, bool dead)
{
    if (!m_Quest)
        return;
    // find keeps an unknown id from becoming a new entry; only heroes registered at the start can
    // be marked.
    auto it = m_Quest->deadFlags.find(trnHeroId);
    if (it != m_Quest->deadFlags.end())
        it->second = dead;
}

void Playdata::addValQuestGold(int delta)
{
    // A loss larger than the gold gained stops at 0.
    if (m_Quest)
        m_Quest->gold = addMoney(m_Quest->gold, delta);
}

void Playdata::setValQuestGold(unsigned value)
{
    if (m_Quest)
        m_Quest->gold = value;
}

unsigned Playdata::getValQuestGold() const
{
    return m_Quest ? m_Quest->gold : 0;
}

void Playdata::addValQuestCoin(int delta)
{
    if (m_Quest)
        m_Quest->coin = addMoney(m_Quest->coin, delta);
}

void Playdata::setValQuestCoin(unsigned value)
{
    if (m_Quest)
        m_Quest->coin = value;
}

unsigned Playdata::getValQuestCoin() const
{
    return m_Quest ? m_Quest->coin : 0;
}

// The sign picks the counter: 5 raises chargeGet by 5, and -3 raises chargeUse by 3. The two are
// not netted, and getValQuestCharge reads only the first.
void Playdata::addValQuestCharge(int delta)
{
    if (!m_Quest)
        return;
    if (delta > 0)
        m_Quest->chargeGet += static_cast<uint32_t>(delta);
    else
        m_Quest->chargeUse += static_cast<uint32_t>(-static_cast<int64_t>(delta));
}

void Playdata::setValQuestCharge(unsigned value)
{
    if (m_Quest)
        m_Quest->chargeGet = value;
}

unsigned Playdata::getValQuestCharge() const
{
    return m_Quest ? m_Quest->chargeGet : 0;
}

void Playdata::setConsumItemAction(int action, bool on)
{
    // Index 0 of the eight-entry array is refused, so an action number is used directly as the
    // index.
    if (m_Quest && action >= kConsumActionMin && action <= kConsumActionMax)
        m_Quest->consumItemAction[static_cast<size_t>(action)] = on;
}

bool Playdata::getConsumItemAction(int action) const
{
    if (!m_Quest || action < kConsumActionMin || action > kConsumActionMax)
        return false;
    return m_Quest->consumItemAction[static_cast<size_t>(action)];
}

void Playdata::addEnemyKillCnt(int enemy)
{
    if (!m_Quest || enemy < 1)
        return;
    // The index operator creates a missing entry at 0, so the first kill counts as 1.
    auto& count = m_Quest->enemyKillCnt[enemy];
    count = addSaturated(count, 1);
}

int Playdata::getEnemyKillCnt(int enemy) const
{
    return m_Quest ? countOf(m_Quest->enemyKillCnt, enemy) : 0;
}

int Playdata::getEnemyKillCnt() const
{
    if (!m_Quest)
        return 0;
    // Summed in 64 bits because several saturated counts together exceed an int; the clamp makes
    // the result fit again.
    int64_t sum = 0;
    for (const auto& entry : m_Quest->enemyKillCnt)
        sum += entry.second;
    return static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

void Playdata::clrEnemyKillCnt()
{
    if (m_Quest)
        m_Quest->enemyKillCnt.clear();
}

void Playdata::addValQuestItemMaterial(int no, int count)
{
    if (!m_Quest)
        return;
    // A material not yet in the record starts from 0.
    auto& held = m_Quest->itemMaterial[no];
    held = addSaturated(held, count);
}

void Playdata::setValQuestItemMaterial(int no, int count)
{
    // A count of 0 is stored as an entry, not erased; the getter gives 0 either way.
    if (m_Quest && no >= 1 && count >= 0)
        m_Quest->itemMaterial[no] = count;
}

int Playdata::getValQuestItemMaterial(int no) const
{
    return m_Quest ? countOf(m_Quest->itemMaterial, no) : 0;
}

void Playdata::addValQuestUseItemConsum(int no, int count)
{
    if (!m_Quest)
        return;
    // Works on the record's own copy, so a negative count lowers what is left for this quest and
    // leaves the held consumables alone.
    auto& held = m_Quest->useItemConsum[no];
    held = addSaturated(held, count);
}

void Playdata::setValQuestUseItemConsum(int no, int count)
{
    if (m_Quest && no >= 1 && count >= 0)
        m_Quest->useItemConsum[no] = count;
}

int Playdata::getValQuestUseItemConsum(int no) const
{
    return m_Quest ? countOf(m_Quest->useItemConsum, no) : 0;
}
