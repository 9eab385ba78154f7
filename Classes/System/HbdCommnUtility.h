#pragma once

// Static helpers shared by the screens. This part holds the game rules several screens share:
// the experience tables of heroes and of the player, gems for missing gold, the synthesis cost,
// the store product ids, the text of an SNS post and the tutorial's dummy helpers. They read the
// master data and the localized texts and change nothing. (The screen helpers of CmUtil join
// this class in sources of their own.)

#include "Platform/PifTypes.h"
#include "System/HbdPlaydataRecords.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CmUtil {
public:
    CmUtil() = delete;

    // Experience a hero of this kind needs at this level for the next one; 0 at its last level,
    // for a level outside 1 to 998 and when the hero or its level-up table is missing.
    static int getHeroNextLevelExp(int heroNo, int level);
    // The same for the player, from the settings' user rows; 0 outside 1 to 99 or past the rows.
    static int getUserNextLevelExp(int level);
    // Total experience that reaching this level corresponds to; 0 below 1 or past the rows.
    static int getUserTotalExp(int level);
    // Gems that cover a missing gold amount (rounded up) and the gold they buy; false, with the
    // outputs untouched, for an amount of 0 or less or without a usable rate.
    static bool getExchangeChargeToGold(int gold, int& gems, int& goldOut);
    // The synthesis gold is the record's; rarity, level and recipe step do not change it.
    static int getItemSynthCost(int gold, int rarity, int level, int step);
    // The store's gem products, smallest first.
    static std::vector<std::string> getPurchaseItemName();
    // The rank letter a quest's gold reaches: "s" down to "f" by the quest's thresholds, or "F"
    // below them all.
    static std::string getSnsRankLetter(const std::array<int32_t, 8>& thresholds, int gold);
    // The text of a post after a quest: the quest's name, the gold and a guide comment for the
    // rank the gold reaches (one of the settings' comment variants at random). The service does
    // not change the text. Empty when the quest has no record.
    static std::string getStrSnsMessage(pif::ESnsKind kind, int questNo, int gold);
    // A helper for the tutorial quests: dummy numbers 1 to 4 are fixed heroes, any other number
    // is hero 49 with its record's level and default equipment.
    static SPlaydataFriend makeDummyFriendTutorial(int no);
};
