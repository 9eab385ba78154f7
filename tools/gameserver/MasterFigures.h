#pragma once

// The master data a server keeps for the figures it computes itself (prices), read from the
// content's master-data documents.

#include <map>
#include <string>
#include <vector>

namespace gameserver {

struct MasterFigures {
    bool loaded = false;
    int goldStaminaPrice = 0;      // a full stamina refill paid with gold
    int gemStaminaPrice = 0;       // the same paid with gems
    std::vector<int> heroSellBase; // by rarity, from 1
    std::map<int, int> heroRarity; // hero number -> rarity

    // The gold a hero of the number and level sells for: 0 when the master data gives none.
    int heroSalePrice(int heroId, int lv) const;
};

// Reads <dir>/Setting/setting.xml and <dir>/Character/Hero/*.xml. False (figures not loaded)
// when the settings cannot be read.
bool loadMasterFigures(const std::string& dir, MasterFigures& figures);

} // namespace gameserver
