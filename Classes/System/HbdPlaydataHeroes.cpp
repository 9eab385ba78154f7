// Held heroes, the decks that point at them, and the hero and material sorts. A deck slot holds
// the index of a held hero, so whatever reorders or shortens the hero list rewrites the decks.

#include "System/HbdPlaydata.h"

#include "System/MasterLookup.h"
#include "System/Network/NetTimeSource.h"
#include "Utility/kputil/KpLog.h"

#include <algorithm>
#include <utility>

namespace {

// Deck rewriting compares indices without sign, so -1 and any negative stay out of range.
bool inRange(int index, size_t size)
{
    // The sign test comes first because the cast would turn -1 into a huge unsigned number; after
    // it the comparison with size is exact.
    return index >= 0 && static_cast<size_t>(index) < size;
}

// Far more units than any material box holds; a hostile count must not exhaust memory.
constexpr size_t kMaterialUnitListMax = 1000000;

} // namespace

// ---- Held heroes ----

SPlaydataHero* Playdata::getDataHero(int index)
{
    // The pointer goes straight into the hero vector, so adding, sorting or deleting heroes
    // invalidates it. Fetch it again after such a call.
    return inRange(index, m_Heroes.size()) ? &m_Heroes[static_cast<size_t>(index)] : nullptr;
}

// Resolves the id to an index first, so an empty or unknown id ends as null through the -1 of
// getHeroIndex.
SPlaydataHero* Playdata::getDataHero(const std::string& trnHeroId)
{
    const int index = getHeroIndex(trnHeroId);
    return index >= 0 ? &m_Heroes[static_cast<size_t>(index)] : nullptr;
}

int Playdata::getHeroIndex(const std::string& trnHeroId) const
{
    // Empty ids mark heroes without an instance, so an empty search text must not match one of
    // them.
    if (trnHeroId.empty())
        return -1;
    for (size_t i = 0; i < m_Heroes.size(); ++i)
        if (m_Heroes[i].trnHeroId == trnHeroId)
            return static_cast<int>(i);
    return -1;
}

// Gives the first match in list order, and the index goes stale as soon as the list is sorted or
// shortened.
int Playdata::getUserHeroIndex() const
{
    for (size_t i = 0; i < m_Heroes.size(); ++i)
        if (m_Heroes[i].position == HeroPositionUser)
            return static_cast<int>(i);
    return -1;
}

int Playdata::getUserHeroNo() const
{
    const int index = getUserHeroIndex();
    // 0 stands for no such hero, so callers can tell it from a master number, which starts at 1.
    return index >= 0 ? m_Heroes[static_cast<size_t>(index)].heroId : 0;
}

int Playdata::getAgreeHeroNum() const
{
    return static_cast<int>(std::count_if(
        m_Heroes.begin(), m_Heroes.end(), [](const SPlaydataHero& h) { return h.position == HeroPositionAgree; }));
}

// Returns one expired rental per call, the first in list order. The comparison is strict: a rental
// ending at 1000 is still running when the clock reads 1000 and is found at 1001.
SPlaydataHero* Playdata::getRentalEndHero()
{
    const long long now = netTimeNowSec();
    for (auto& hero : m_Heroes)
        if (hero.position == HeroPositionRental && hero.rentalEndDate < now)
            return &hero;
    return nullptr;
}

void Playdata::chgDataHero(const std::string& trnHeroId, EHeroPosition position)
{
    SPlaydataHero* hero = getDataHero(trnHeroId);
    // Setting the position a hero already has does not raise the save flag.
    if (hero == nullptr || hero->position == position)
        return;
    hero->position = position;
    saveSetFlag();
}

// Goes from the slots to the heroes and compares ids. Empty slots hold -1 and fail the range test
// before the hero list is read.
bool Playdata::isExistParty(const std::string& trnHeroId) const
{
    if (trnHeroId.empty())
        return false;
    for (const auto& deck : m_Decks) {
        for (int32_t slot : deck)
            if (inRange(slot, m_Heroes.size()) && m_Heroes[static_cast<size_t>(slot)].trnHeroId == trnHeroId)
                return true;
    }
    return false;
}

void Playdata::addDataHero(const SPlaydataHero& hero, bool sort)
{
    // Appending leaves the existing indices valid, so the decks need no rewrite here; only the
    // optional sort moves heroes, and it remaps the decks itself.
    m_Heroes.push_back(hero);
    if (sort)
        sortHero(m_SortHero);
    saveSetFlag();
}

void Playdata::deleteHero(int index)
{
    if (!inRange(index, m_Heroes.size()))
        return;
    // The slots are emptied while the index still names the hero being deleted; after the sort the
    // same number can belong to another hero.
    for (auto& deck : m_Decks) {
        for (auto& slot : deck)
            if (slot == index)
                slot = -1;
    }
    // An empty id is the mark for removal. The sort skips such heroes when it rebuilds the list
    // and shifts the deck slots: deleting index 1 of three heroes already in order moves hero 2 to
    // index 1, and a slot holding 2 becomes 1.
    m_Heroes[static_cast<size_t>(index)].trnHeroId.clear();
    sortHero();
    // The sort leaves the list alone for fewer than two heroes; the deleted one still goes.
    compactHeroes();
    saveSetFlag();
}

void Playdata::deleteHero(const std::string& trnHeroId)
{
    // An unknown id becomes -1, which the index overload refuses.
    deleteHero(getHeroIndex(trnHeroId));
}

void Playdata::clrDataHero()
{
    m_Heroes.clear();
    // With no heroes left no index is valid, so the decks return to the fixed number of decks with
    // each slot at -1.
    m_Decks.assign(kDeckCount, std::vector<int32_t>(kDeckSlots, -1));
}

// Finds the item the hero has now in its recipe and returns the one after it. With items 11, 12,
// 13 and 12 equipped it returns 13 and sets position to 2, the zero-based place of 13. It returns
// 0 for an unknown hero, a missing record, another kind, an item outside the recipe or the last
// one.
int Playdata::getNextSynthItemNo(int kind, const std::string& trnHeroId, int* position) const
{
    const int index = getHeroIndex(trnHeroId);
    if (index < 0)
        return 0;
    const SPlaydataHero& hero = m_Heroes[static_cast<size_t>(index)];
    auto& master = MasterLookup::current();
    const auto* info = master.hero(hero.heroId);
    if (info == nullptr)
        return 0;
    const velorinengine::SRecipeLevelInfo* recipe = nullptr;
    int current = 0;
    if (kind == SynthItemWeapon) {
        recipe = master.weaponRecipe(info->recipeWeaponNo);
        current = hero.weaponId;
    } else if (kind == SynthItemArmor) {
        recipe = master.armorRecipe(info->recipeArmorNo);
        current = hero.armorId;
    }
    if (recipe == nullptr)
        return 0;
    const auto& items = recipe->items;
    const auto found = std::find(items.begin(), items.end(), current);
    if (found == items.end() || found + 1 == items.end())
        return 0;
    const int next = *(found + 1);
    // position is written only when there is a next item; otherwise the caller's value stays as it
    // was.
    if (next > 0 && position != nullptr)
        *position = static_cast<int>(found - items.begin()) + 1;
    return next;
}

// ---- Decks ----

void Playdata::setDataUseParty(int deck)
{
    if (!inRange(deck, m_Decks.size()) || deck == m_UseParty)
        return;
    m_UseParty = deck;
    saveSetFlag();
}

int Playdata::getPartyHeroNum(int deck) const
{
    // Counts the slots of the deck, empty ones included.
    return inRange(deck, m_Decks.size()) ? static_cast<int>(m_Decks[static_cast<size_t>(deck)].size()) : 0;
}

// -1 covers an unknown deck, an unknown slot and an empty slot alike, so callers cannot tell them
// apart.
int Playdata::getHeroIndex(int deck, int slot) const
{
    if (!inRange(deck, m_Decks.size()))
        return -1;
    const auto& slots = m_Decks[static_cast<size_t>(deck)];
    return inRange(slot, slots.size()) ? slots[static_cast<size_t>(slot)] : -1;
}

SPlaydataHero* Playdata::getDataPartyHero(int deck, int slot)
{
    return getDataHero(getHeroIndex(deck, slot));
}

void Playdata::setDataPartyHero(int value, int deck, int slot)
{
    // -1 is accepted because it empties the slot; anything lower is refused.
    if (value < -1 || !inRange(deck, m_Decks.size()))
        return;
    auto& slots = m_Decks[static_cast<size_t>(deck)];
    if (!inRange(slot, slots.size()))
        return;
    slots[static_cast<size_t>(slot)] = value;
    saveSetFlag();
}

int Playdata::addDataUnit(const std::vector<int32_t>& deck)
{
    m_Decks.push_back(deck);
    saveSetFlag();
    return getUnitNum();
}

// ---- Sorting ----

void Playdata::remapDecks(const std::vector<int>& newIndexOfOld)
{
    // newIndexOfOld is indexed by the old position and holds the new one, or -1 for a dropped
    // hero. Each slot is translated once from its old value, so swapped heroes do not get mixed
    // up.
    for (auto& deck : m_Decks) {
        for (auto& slot : deck) {
            if (slot == -1)
                continue;
            slot = inRange(slot, newIndexOfOld.size()) ? newIndexOfOld[static_cast<size_t>(slot)] : -1;
        }
    }
}

// Drops heroes with an empty id and keeps the order of the rest. For ids a, empty, c the map
// becomes 0, -1, 1.
void Playdata::compactHeroes()
{
    std::vector<SPlaydataHero> kept;
    std::vector<int> newIndexOfOld(m_Heroes.size(), -1);
    for (size_t i = 0; i < m_Heroes.size(); ++i) {
        if (m_Heroes[i].trnHeroId.empty())
            continue;
        newIndexOfOld[i] = static_cast<int>(kept.size());
        kept.push_back(std::move(m_Heroes[i]));
    }
    // Equal sizes mean nothing was dropped and no index changed, so the decks stay as they are.
    // The heroes were moved out above and must be moved back even then.
    if (kept.size() == m_Heroes.size()) {
        m_Heroes = std::move(kept);
        return;
    }
    m_Heroes = std::move(kept);
    remapDecks(newIndexOfOld);
}

// Builds a key per hero, orders the keys, then rebuilds the list from them and remaps the decks
// with the same order. Class sorts ascending, the other kinds descending.
void Playdata::sortHero(int kind)
{
    if (m_Heroes.size() < 2 || kind < CharSortLevel || kind > CharSortMaxDef)
        return;
    auto& master = MasterLookup::current();
    struct Key {
        size_t index;
        int64_t key;
    };
    std::vector<Key> keys;
    std::vector<size_t> withoutMaster;
    for (size_t i = 0; i < m_Heroes.size(); ++i) {
        const SPlaydataHero& hero = m_Heroes[i];
        // The level is on the hero itself, so this kind needs no master record.
        if (kind == CharSortLevel) {
            keys.push_back({i, hero.lv});
            continue;
        }
        const auto* info = hero.heroId >= 1 ? master.hero(hero.heroId) : nullptr;
        if (info == nullptr) {
            withoutMaster.push_back(i);
            continue;
        }
        int64_t key = 0;
        switch (kind) {
        case CharSortRarity: key = info->rare; break;
        case CharSortClass: key = info->classNo; break;
        // Subtracting the class kind turns kinds 4, 5 and 6 into status numbers 1, 2 and 3.
        default: key = master.heroStatusMax(kind - CharSortClass, *info, hero.lv, hero.weaponId, hero.armorId); break;
        }
        keys.push_back({i, key});
    }
    // Equal keys keep the list order, so a sort gives the same list on every device.
    if (kind == CharSortClass)
        std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.key < b.key; });
    else
        std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.key > b.key; });
    // A hero whose master record is missing has no key, but it is still held: it goes last.
    for (size_t i : withoutMaster)
        keys.push_back({i, 0});

    std::vector<SPlaydataHero> sorted;
    std::vector<int> newIndexOfOld(m_Heroes.size(), -1);
    for (const Key& k : keys) {
        if (m_Heroes[k.index].trnHeroId.empty())
            continue;
        // The size before the push is the hero's new index, so this line must stay ahead of
        // push_back.
        newIndexOfOld[k.index] = static_cast<int>(sorted.size());
        sorted.push_back(m_Heroes[k.index]);
    }
    m_Heroes = std::move(sorted);
    remapDecks(newIndexOfOld);
    // The kind is remembered so that addDataHero can sort a new hero in by the same order.
    m_SortHero = kind;
    saveSetFlag();
}

// Expands the material counts into a list with one entry per unit: material 5 with a count of 3
// becomes 5, 5, 5. Type sorts descending, rarity and sell price ascending.
void Playdata::sortMaterial(int kind)
{
    if (m_ItemMaterial.empty() || kind < ItemSortRarity || kind > ItemSortSellPrice)
        return;
    auto& master = MasterLookup::current();
    struct Key {
        int32_t no;
        int32_t count;
        int64_t key;
    };
    std::vector<Key> keys;
    for (const auto& [no, count] : m_ItemMaterial) {
        const auto* info = master.material(no);
        if (info == nullptr)
            continue;
        int64_t key = 0;
        switch (kind) {
        case ItemSortRarity: key = info->rare; break;
        case ItemSortMaterialType: key = info->materialType; break;
        default: key = info->sellPrice; break;
        }
        keys.push_back({no, count, key});
    }
    if (kind == ItemSortMaterialType)
        std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.key > b.key; });
    else
        std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.key < b.key; });

    m_ItemMaterialList.clear();
    bool cut = false;
    for (const Key& k : keys) {
        // A negative count cast to size_t below would become enormous, so it is dropped here.
        if (k.count <= 0)
            continue;
        // The list never grows past the limit, so this subtraction cannot wrap. With 999998 units
        // listed and a count of 5, room is 2, two units go in and cut is set.
        const size_t room = kMaterialUnitListMax - m_ItemMaterialList.size();
        const size_t units = std::min(static_cast<size_t>(k.count), room);
        cut = cut || units < static_cast<size_t>(k.count);
        m_ItemMaterialList.insert(m_ItemMaterialList.end(), units, k.no);
    }
    if (cut)
        KPLOG("material unit list cut at %zu units", kMaterialUnitListMax);
    m_SortMaterial = kind;
    saveSetFlag();
}
