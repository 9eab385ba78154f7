/*
 * Turns master records and plain numbers into values the game shows: experience steps, gem prices,
 * product names, the text of a social post and a dummy friend for the tutorial. Nothing is cached
 * here; the lookups go through the current master at the time of the call. A missing record does
 * not stop the caller: the result falls back to 0, false, an empty text or a partly filled friend.
 * The post text is put together from the rank letter, a random comment number and the localized
 * texts.
 */
#include "System/HbdCommnUtility.h"

#include "System/MasterLookup.h"
#include "Utility/kputil/KpLog.h"
#include "Utility/kputil/Localization.h"
#include "Utility/kputil/Math.h"

#include <cstdint>

namespace {

// Last level that still has a next step: level 998 is looked up, level 999 gives 0.
constexpr int kHeroLevelMax = 998;
constexpr int kUserLevelMax = 99;
constexpr int kProductGems[] = {100, 600, 1300, 2700, 6900};

} // namespace

int CmUtil::getHeroNextLevelExp(int heroNo, int level)
{
    if (heroNo <= 0 || level < 1 || level > kHeroLevelMax)
        return 0;
    auto& master = MasterLookup::current();
    const auto* hero = master.hero(heroNo);
    if (hero == nullptr)
        return 0;
    const auto* table = master.levelUp(hero->levelUpNo);
    if (table == nullptr || static_cast<size_t>(level) >= table->values.size())
        return 0;
    return table->values[static_cast<size_t>(level)];
}

int CmUtil::getUserNextLevelExp(int level)
{
    if (level < 1 || level > kUserLevelMax)
        return 0;
    const auto* settings = MasterLookup::current().settings();
    if (settings == nullptr || static_cast<size_t>(level) >= settings->users.size())
        return 0;
    return settings->users[static_cast<size_t>(level)].value;
}

// Adds entries 0 to level - 1, so level 3 sums entries 0, 1 and 2. getUserNextLevelExp(3) reads
// entry 3, which makes the total for level 4 the sum of both results.
int CmUtil::getUserTotalExp(int level)
{
    if (level <= 0)
        return 0;
    const auto* settings = MasterLookup::current().settings();
    if (settings == nullptr || static_cast<size_t>(level - 1) >= settings->users.size())
        return 0;
    int64_t sum = 0;
    for (int i = 0; i < level; ++i)
        sum += settings->users[static_cast<size_t>(i)].value;
    return static_cast<int>(sum);
}

// Rounds the wanted gold up to whole gems. With a rate of 100, 250 gold needs 2 + 1 = 3 gems, and
// goldOut becomes 300, the amount really received. On false both outputs keep their old values.
bool CmUtil::getExchangeChargeToGold(int gold, int& gems, int& goldOut)
{
    if (gold <= 0)
        return false;
    const auto* settings = MasterLookup::current().settings();
    if (settings == nullptr)
        return false;
    // A rate below 1 would divide by zero: no exchange then.
    const int rate = settings->goldExchangeOneCharge;
    if (rate < 1)
        return false;
    const int needGems = gold / rate + (gold % rate != 0 ? 1 : 0);
    gems = needGems;
    goldOut = static_cast<int>(static_cast<int64_t>(needGems) * rate);
    return true;
}

int CmUtil::getItemSynthCost(int gold, int /*rarity*/, int /*level*/, int /*step*/)
{
    return gold;
}

std::vector<std::string> CmUtil::getPurchaseItemName()
{
    std::vector<std::string> names;
    for (int gems : kProductGems)
        names.push_back(CmUtil::kPurchaseItemPrefix + std::to_string(gems));
    return names;
}

// Walks down from the highest threshold and takes the first one reached, so the thresholds must
// rise with the index. With 100, 200 and 300 in slots 1 to 3 and higher ones after, 250 gold stops
// at slot 2 and gives "e". Slot 0 is not read: whatever misses slot 1 gets "F".
std::string CmUtil::getSnsRankLetter(const std::array<int32_t, 8>& thresholds, int gold)
{
    static const char* const letters[] = {"F", "f", "e", "d", "c", "b", "a", "s"};
    for (int i = 7; i >= 1; --i)
        if (thresholds[static_cast<size_t>(i)] <= gold)
            return letters[i];
    return letters[0];
}

std::string CmUtil::getStrSnsMessage(pif::ESnsKind /*kind*/, int questNo, int gold)
{
    auto& master = MasterLookup::current();
    const auto* quest = master.quest(questNo);
    if (quest == nullptr) {
        KPLOG("no quest record %d for the post", questNo);
        return {};
    }
    const auto* settings = master.settings();
    const int variants = settings != nullptr ? settings->naviComment : 0;
    // Without settings, or with a count below 1, comment 1 is used, so the random call does not
    // get a range that ends before it starts.
    const int n = variants >= 1 ? Math::getInstance()->getRandomInt(1, variants) : 1;
    const std::string letter = getSnsRankLetter(quest->rank, gold);
    const std::string commentKey = "sns_navi_comment_" + letter + "_" + std::to_string(n);
    const std::string closingKey = "sns_navi_comment_" + letter + "_fix";
    KPLOG("%s", commentKey.c_str());
    KPLOG("%s", closingKey.c_str());
    auto* texts = Localization::getInstance();
    const std::string text = "『" + texts->getString(quest->name) + "』：" + std::to_string(gold) + "mil獲得！" +
                             "<br>" + texts->getString(commentKey) + "<br>" + "<br>" + texts->getString(closingKey);
    KPLOG("%s", text.c_str());
    return text;
}

// Numbers 1 to 4 pick row no - 1, so 2 gives hero 41 at level 4. Other numbers take the name with
// suffix 0 and hero 49, with level and equipment from the master.
SPlaydataFriend CmUtil::makeDummyFriendTutorial(int no)
{
    struct Dummy {
        int heroId;
        int level;
        int weapon;
        int armor;
    };
    static const Dummy dummies[] = {{15, 5, 2002, 2002}, {41, 4, 6002, 2}, {55, 5, 7002, 1002}, {68, 3, 8002, 1002}};
    SPlaydataFriend dummy;
    dummy.userId = "DummyUserID";
    const bool fixed = no >= 1 && no <= 4;
    dummy.name = Localization::getInstance()->getString("tutorial_friend_name" + std::to_string(fixed ? no : 0));
    SPlaydataHero& hero = dummy.hero;
    hero.position = HeroPositionFriend;
    if (fixed) {
        const Dummy& d = dummies[no - 1];
        hero.heroId = d.heroId;
        hero.lv = d.level;
        hero.weaponId = d.weapon;
        hero.armorId = d.armor;
    } else {
        hero.heroId = 49;
        if (const auto* info = MasterLookup::current().hero(49)) {
            hero.lv = info->level;
            hero.weaponId = info->weaponNo;
            hero.armorId = info->armorNo;
        } else {
            KPLOG("no hero record 49 for the dummy helper");
        }
    }
    return dummy;
}
