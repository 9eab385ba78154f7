/*
 * Keeps the user name and uuid, item counts, id lists and stage clears in memory, and answers
 * questions about them. Counts live in maps by number, where a missing entry reads as 0 and
 * numbers below 1 are refused. Operations that raise the save flag only mark the state;
 * saveDoIfFlag() writes it later, so many changes can share one save. Quest numbers come from the
 * master data and friends from an installed source, both asked at each call instead of being
 * stored here.
 */
#include "System/HbdPlaydata.h"

#include "System/MasterLookup.h"
#include "Utility/kputil/KpLog.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdint>
#include <utility>

Playdata* Playdata::s_instance = nullptr;

namespace {

// A function-local static is built on first use, so a source can be installed at any time. It
// belongs to no instance and therefore survives deleteInstance().
Playdata::FriendListSource& friendListSource()
{
    static Playdata::FriendListSource source;
    return source;
}

std::vector<SPlaydataFriend> friendList()
{
    const auto& source = friendListSource();
    return source ? source() : std::vector<SPlaydataFriend>{};
}

int countOf(const std::map<int32_t, int32_t>& counts, int no)
{
    if (no < 1)
        return 0;
    auto it = counts.find(no);
    return it != counts.end() ? it->second : 0;
}

unsigned sumOf(const std::map<int32_t, int32_t>& counts)
{
    unsigned sum = 0;
    for (const auto& entry : counts)
        sum += static_cast<unsigned>(entry.second);
    return sum;
}

// Counts have no bound of their own, but never overflow.
int32_t addSaturated(int32_t value, int32_t delta)
{
    // The sum is formed in 64 bits because signed 32-bit overflow is undefined: 2147483647 + 1
    // gives 2147483648 here and is clamped back to 2147483647.
    const int64_t sum = static_cast<int64_t>(value) + delta;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

bool contains(const std::vector<int32_t>& list, int id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

Playdata* Playdata::getInstance()
{
    if (s_instance == nullptr)
        s_instance = new Playdata();
    return s_instance;
}

// Nothing is saved here, so marked changes must go through saveDoIfFlag() first. Pointers from an
// earlier getInstance() dangle afterwards, and the next call starts again from the defaults.
void Playdata::deleteInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

Playdata::Playdata()
{
    // The decks have no initial shape of their own; this gives them their 4 rows of 3 empty slots.
    clearData();
}

Playdata::~Playdata()
{
    m_Quest.reset();
}

// ---- User record ----

void Playdata::setUserName(const std::string& name)
{
    m_User.name = name;
    saveSetFlag();
}

void Playdata::setUserUUID(const std::string& uuid)
{
    if (m_User.uuid == uuid)
        return;
    m_User.uuid = uuid;
    saveSetFlag();
}

void Playdata::setString(std::string& text, const char* characters)
{
    // Assigning a null pointer to a std::string is undefined, hence the separate branch.
    if (characters == nullptr)
        text.clear();
    else
        text = characters;
}

// ---- Item counts ----

int Playdata::getValItemConsum(int no) const
{
    return countOf(m_ItemConsum, no);
}

int Playdata::getValItemMaterial(int no) const
{
    return countOf(m_ItemMaterial, no);
}

void Playdata::addValItemConsum(int no, int count)
{
    if (no < 1)
        return;
    // try_emplace stores the count only for a new number and leaves an existing entry alone, so
    // the addition below must not run after an insert: a first 2 would otherwise become 4.
    auto [it, inserted] = m_ItemConsum.try_emplace(no, count);
    if (inserted)
        return;
    it->second = addSaturated(it->second, count);
    saveSetFlag();
}

void Playdata::setValItemConsum(int no, int count)
{
    if (no < 1)
        return;
    auto [it, inserted] = m_ItemConsum.try_emplace(no, count);
    if (inserted)
        return;
    it->second = count;
    saveSetFlag();
}

void Playdata::setValItemMaterial(int no, int count)
{
    // A negative count is ignored as a whole and the old count stays, unlike addValItemMaterial(),
    // which cuts the result off at 0.
    if (no < 1 || count < 0)
        return;
    auto [it, inserted] = m_ItemMaterial.try_emplace(no, count);
    if (inserted)
        return;
    it->second = count;
    saveSetFlag();
}

void Playdata::addValItemMaterial(int no, int count)
{
    if (no < 1)
        return;
    // A count held is never below 0: a sale or a broken reward of more than is held leaves none.
    auto [it, inserted] = m_ItemMaterial.try_emplace(no, std::max(count, 0));
    if (!inserted) {
        // With 3 held, a count of -5 gives -2 and is then raised to 0.
        it->second = std::max(addSaturated(it->second, count), 0);
        saveSetFlag();
    }
    // This marks the number as obtained, and reads nothing. A number marked for the first time
    // raises the save flag, even when the count above was a first insert.
    getMaterial(no);
}

unsigned Playdata::getItemConsumNum() const
{
    return sumOf(m_ItemConsum);
}

unsigned Playdata::getItemMaterialNum() const
{
    return sumOf(m_ItemMaterial);
}

void Playdata::initValItemMaterial()
{
    // The obtained marks in m_GetMaterial stay, and the save flag is not raised.
    m_ItemMaterial.clear();
}

void Playdata::addValItemMaterialSell(int no, int count)
{
    if (no < 1)
        return;
    // A new number starts at 0. This tally is separate from the held counts: nothing is taken from
    // m_ItemMaterial here.
    auto& sell = m_ItemMaterialSell[no];
    sell = addSaturated(sell, count);
}

// ---- Id lists ----

bool Playdata::markId(std::vector<int32_t>& list, int id)
{
    // A repeated id returns before the flag is raised, so marking the same thing again causes no
    // further save.
    if (contains(list, id))
        return false;
    list.push_back(id);
    saveSetFlag();
    return true;
}

void Playdata::compTutorial(int id)
{
    markId(m_CompTutorial, id);
}
bool Playdata::isCompTutorial(int id) const
{
    return contains(m_CompTutorial, id);
}
void Playdata::readNotice(int id)
{
    markId(m_ReadNotice, id);
}
bool Playdata::isReadNotice(int id) const
{
    return contains(m_ReadNotice, id);
}
void Playdata::readMaterial(int id)
{
    markId(m_ReadMaterial, id);
}
bool Playdata::isReadMaterial(int id) const
{
    return contains(m_ReadMaterial, id);
}
void Playdata::getMaterial(int id)
{
    markId(m_GetMaterial, id);
}
bool Playdata::isGetMaterial(int id) const
{
    return contains(m_GetMaterial, id);
}
void Playdata::getHero(int id)
{
    markId(m_BookHero, id);
}
bool Playdata::isGetHero(int id) const
{
    return contains(m_BookHero, id);
}
void Playdata::getEnemy(int id)
{
    markId(m_BookEnemy, id);
}
bool Playdata::isGetEnemy(int id) const
{
    return contains(m_BookEnemy, id);
}

void Playdata::clearTutorial()
{
    if (m_CompTutorial.empty())
        return;
    m_CompTutorial.clear();
    saveSetFlag();
}

std::vector<ETutorial> Playdata::getCompTutorialList() const
{
    std::vector<ETutorial> steps;
    // Walking the step numbers instead of the list gives ascending order and drops ids outside the
    // range: a list of 5, 99, 2 yields 2, 5.
    for (int id = TutorialStepFirst; id <= TutorialStepLast; ++id)
        if (isCompTutorial(id))
            steps.push_back(static_cast<ETutorial>(id));
    return steps;
}

// ---- Stage clears ----

void Playdata::addClearQuest(int stage)
{
    if (stage < 1)
        return;
    auto& count = m_ClearQuest[stage];
    count = addSaturated(count, 1);
    saveSetFlag();
}

void Playdata::setClearQuest(int stage, int count)
{
    if (stage < 1 || count < 0)
        return;
    m_ClearQuest[stage] = count;
    saveSetFlag();
}

int Playdata::getQuestClearNum(int stage) const
{
    return countOf(m_ClearQuest, stage);
}

int Playdata::getQuestMaxNum(int stage) const
{
    if (stage < 1)
        return 0;
    const auto* info = MasterLookup::current().stage(stage);
    return info != nullptr ? static_cast<int>(info->quests.size()) : 0;
}

bool Playdata::isClearStage(int stage) const
{
    const int max = getQuestMaxNum(stage);
    // An unknown stage or one without quests has a maximum of 0, which would equal its clear count
    // of 0; the first test keeps it from passing as cleared.
    return max > 0 && getQuestClearNum(stage) == max;
}

bool Playdata::isClearQuest(int stage, int index) const
{
    // Quests count as cleared from the front of the stage: with a clear count of 3, indices 0 to 2
    // are cleared and 3 is not.
    return stage > 0 && index >= 0 && index < getQuestClearNum(stage);
}

int Playdata::getQuestNo(int stage, int index) const
{
    // The negative index must be refused before the cast below, where -1 would turn into a huge
    // size_t. A result of 0 means there is no such quest.
    if (stage < 1 || index < 0)
        return 0;
    const auto* info = MasterLookup::current().stage(stage);
    if (info == nullptr || static_cast<size_t>(index) >= info->quests.size())
        return 0;
    return info->quests[static_cast<size_t>(index)];
}

// ---- Friends ----

void Playdata::setFriendListSource(FriendListSource source)
{
    friendListSource() = std::move(source);
}

int Playdata::getFriendNum() const
{
    return static_cast<int>(friendList().size());
}

// The position refers to the list as the source gives it now; look it up again once that list may
// have changed.
int Playdata::getFriendIndex(const std::string& userId) const
{
    // An empty id could match a friend record that has no id itself.
    if (userId.empty())
        return -1;
    const auto friends = friendList();
    for (size_t i = 0; i < friends.size(); ++i)
        if (friends[i].userId == userId)
            return static_cast<int>(i);
    return -1;
}

std::optional<SPlaydataFriend> Playdata::getDataFriend(int index) const
{
    auto friends = friendList();
    if (index < 0 || static_cast<size_t>(index) >= friends.size())
        return std::nullopt;
    // The list is a local copy, so the entry can be moved out without touching the source's data.
    return std::move(friends[static_cast<size_t>(index)]);
}

// ---- Save flag and resets ----

void Playdata::saveDoIfFlag()
{
    if (!m_SaveFlag)
        return;
    if (save())
        m_SaveFlag = false;
    else
        KPLOG("save failed; the state stays marked for the next save");
}

// Puts the saved settings and the player's progress back to their defaults. The plain properties,
// the quest in progress, the pending logs, purchases and reports, and the save flag itself are
// left as they are.
void Playdata::clearData()
{
    m_User = SPlaydataUser{};
    m_Heroes.clear();
    m_ClearQuest.clear();
    m_SortHero = CharSortLevel;
    m_UseParty = 0;
    // Deck slots are indices into m_Heroes, so emptying the heroes requires emptying the decks as
    // well.
    m_Decks.assign(kDeckCount, std::vector<int32_t>(kDeckSlots, -1));
    m_ItemConsum.clear();
    m_ItemMaterial.clear();
    m_SortMaterial = ItemSortMaterialType;
    m_SpGauge = 0.0f;
    m_CompTutorial.clear();
    m_ReadNotice.clear();
    m_ReadMaterial.clear();
    m_GetMaterial.clear();
    m_BookHero.clear();
    m_BookEnemy.clear();
    m_BgmVol = 50;
    m_SeVol = 50;
    m_MsgSpeed = 50;
    m_DebugCmMenu = 3;
    m_DebugFlags.fill(false);
    m_DebugQuest = 1;
}

// Narrower than clearData(): the uuid, stamina, volumes, sort kinds, debug values, and the lists
// of read notices, read materials and obtained materials stay. It does also empty
// m_ItemMaterialList, which clearData() leaves alone.
void Playdata::resetData()
{
    m_User.name.clear();
    m_User.mail.clear();
    m_User.level = 1;
    m_User.gold = 0;
    m_User.charge = 0;
    m_User.totalExp = 0;
    m_User.nextExp = 0;
    m_User.stockHeroEx = 0;
    m_User.stockMaterialEx = 0;
    m_ClearQuest.clear();
    m_Heroes.clear();
    m_ItemConsum.clear();
    m_ItemMaterial.clear();
    m_ItemMaterialList.clear();
    m_CompTutorial.clear();
    m_BookHero.clear();
    m_BookEnemy.clear();
    m_UseParty = 0;
    m_Decks.assign(kDeckCount, std::vector<int32_t>(kDeckSlots, -1));
    m_SpGauge = 0.0f;
}

// ---- Debug values ----

void Playdata::setDebugCmMenu(int menu)
{
    m_DebugCmMenu = menu;
    KPLOG("set Menu = %d", menu);
}

int Playdata::getDebugCmMenu()
{
    KPLOG("get Menu = %d", m_DebugCmMenu);
    return m_DebugCmMenu;
}

bool Playdata::getDebugFlag(int index) const
{
    // An unknown index reads as off here and is ignored by setDebugFlag(), so callers need no
    // range check of their own.
    if (index < DebugFlagFirst || index > DebugFlagLast)
        return false;
    return m_DebugFlags[static_cast<size_t>(index)];
}

void Playdata::setDebugFlag(int index, bool on)
{
    if (index < DebugFlagFirst || index > DebugFlagLast)
        return;
    m_DebugFlags[static_cast<size_t>(index)] = on;
}
