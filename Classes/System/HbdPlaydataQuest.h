#pragma once

// The record of the quest being played: who takes part, what was gained, used and killed.
// The quest run writes it, the result screens read it and the quest-result request is built
// from it.

#include "System/HbdPlaydataRecords.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct SPlaydataQuest {
    int32_t questId = 0;
    bool clear = false;
    SPlaydataUser user;                    // copy taken when the quest starts
    SPlaydataFriend friendData;            // the helper (may be empty)
    std::vector<SPlaydataHero> heroes;     // the active deck's three heroes in slot order, then the helper's
    std::map<std::string, bool> deadFlags; // by instance id; a dead hero gets no experience
    std::map<int32_t, int32_t> reserved1;
    std::map<int32_t, int32_t> itemMaterial;  // materials got
    std::map<int32_t, int32_t> useItemConsum; // consumables in hand, lowered at each use
    std::map<int32_t, int32_t> reserved2;
    std::array<bool, 8> consumItemAction{};  // index 1 to 7 by EConsumItemAction
    std::map<int32_t, int32_t> enemyKillCnt; // by enemy number
    uint32_t coin = 0;
    uint32_t gold = 0;
    uint32_t chargeGet = 0;
    uint32_t chargeUse = 0; // gems spent during the quest (revivals)
    bool tutorial = false;  // a tutorial step ran during the quest
};
